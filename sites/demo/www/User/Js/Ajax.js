// Background requests of the member pages.
// startRequest(url, target, options, body): posts to url (the body is the url's query string
// unless one is given) and, with isShow, puts the answer into the element whose id is target.
// options: "bAsync=true,isShow=true,isXML=false"; onDone(text) is called with the answer.
function startRequest(url, target, options, body, onDone) {
  var opts = {bAsync: true, isShow: true, isXML: false};
  if (options) {
    var pairs = String(options).split(",");
    for (var i = 0; i < pairs.length; i++) {
      var kv = pairs[i].split("=");
      if (kv.length == 2) opts[kv[0].replace(/\s/g, "")] = kv[1].replace(/\s/g, "") == "true";
    }
  }
  var question = url.indexOf("?");
  if (body === undefined || body === null) body = question >= 0 ? url.substring(question + 1) : "";
  var xhr = new XMLHttpRequest();
  xhr.open("POST", url, opts.bAsync);
  xhr.setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
  xhr.onreadystatechange = function () {
    if (xhr.readyState != 4) return;
    var text = xhr.status == 200 ? (opts.isXML ? xhr.responseXML : xhr.responseText) : "";
    if (opts.isShow && target) {
      var box = document.getElementById(target);
      if (box) box.innerHTML = xhr.status == 200 ? text : "\u8BF7\u6C42\u5931\u8D25\uFF0C\u8BF7\u7A0D\u540E\u518D\u8BD5\u3002";
    }
    if (onDone) onDone(text, xhr.status);
  };
  xhr.send(body);
  return xhr;
}

// A value for a request body: escape() keeps Chinese as %uXXXX, which the server reads; "+"
// would read as a space, so it is escaped too.
function formValue(value) {
  return escape(value).replace(/\+/g, "%2B");
}
