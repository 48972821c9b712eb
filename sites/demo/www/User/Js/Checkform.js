// The client-side checks that the member forms declare in their attributes: dataType, min, max,
// msg, require and to. Validator.Validate(form, 1) shows every message at once and returns
// whether the form may be sent. The server checks everything again.
var Validator = {
  Require: /.+/,
  Email: /^\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*$/,
  Phone: /^((\(\d{2,3}\))|(\d{3}\-))?(\(0\d{2,3}\)|0\d{2,3}-)?[1-9]\d{6,7}(\-\d{1,4})?$|^1\d{10}$/,
  Url: /^https?:\/\/[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)+[\/=\?%\-&_~`@\[\]':+!]*([^<>""])*$/,
  QQ: /^[1-9]\d{4,10}$/,
  Zip: /^[1-9]\d{5}$/,
  Chinese: /^[\u0391-\uFFE5]+$/,
  // Width as the server counts it: two for every character beyond ASCII.
  byteLength: function (value) {
    return value.replace(/[^\x00-\xff]/g, "**").length;
  },
  check: function (field) {
    var type = field.getAttribute("dataType");
    var value = field.value;
    if (field.getAttribute("require") == "false" && value == "") return true;
    switch (type) {
      case "LimitB":
        var width = this.byteLength(value);
        return width >= parseInt(field.getAttribute("min") || "0", 10) &&
               width <= parseInt(field.getAttribute("max") || "65535", 10);
      case "Repeat":
        var other = field.form.elements[field.getAttribute("to")];
        return !other || value == other.value;
      default:
        var rule = this[type];
        return !(rule instanceof RegExp) || rule.test(value);
    }
  },
  Validate: function (form, mode) {
    var messages = [];
    for (var i = 0; i < form.elements.length; i++) {
      var field = form.elements[i];
      if (!field.getAttribute || !field.getAttribute("dataType")) continue;
      var ok = this.check(field);
      field.style.borderColor = ok ? "" : "red";
      if (!ok) messages.push(field.getAttribute("msg"));
    }
    if (messages.length == 0) return true;
    if (mode == 1) {
      alert("\u4EE5\u4E0B\u539F\u56E0\u5BFC\u81F4\u63D0\u4EA4\u5931\u8D25\uFF1A\n" + messages.join("\n"));
    } else {
      alert(messages[0]);
    }
    return false;
  }
};
