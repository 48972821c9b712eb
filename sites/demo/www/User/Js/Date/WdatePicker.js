// A small date picker: WdatePicker() in a text field's onfocus opens a month under the field;
// choosing a day writes it as yyyy-mm-dd.
function WdatePicker() {
  var input = document.activeElement;
  if (!input || input.tagName != "INPUT") return;
  var old = document.getElementById("wdatepicker");
  if (old) old.parentNode.removeChild(old);
  var shown = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(input.value);
  var month = shown ? new Date(+shown[1], +shown[2] - 1, 1) : new Date();
  month.setDate(1);
  var box = document.createElement("div");
  box.id = "wdatepicker";
  box.className = "wdatepicker";
  var rect = input.getBoundingClientRect();
  box.style.position = "absolute";
  box.style.left = (rect.left + window.pageXOffset) + "px";
  box.style.top = (rect.bottom + window.pageYOffset) + "px";
  function pad(n) { return (n < 10 ? "0" : "") + n; }
  function draw() {
    var y = month.getFullYear(), m = month.getMonth();
    var html = "<div class='wdp-head'><a data-step='-12'>&laquo;</a> <a data-step='-1'>&lsaquo;</a> " +
               y + "\u5E74" + (m + 1) + "\u6708 <a data-step='1'>&rsaquo;</a> <a data-step='12'>&raquo;</a></div><table><tr>";
    var names = ["\u65E5", "\u4E00", "\u4E8C", "\u4E09", "\u56DB", "\u4E94", "\u516D"];
    for (var i = 0; i < 7; i++) html += "<th>" + names[i] + "</th>";
    html += "</tr><tr>";
    var first = new Date(y, m, 1).getDay(), days = new Date(y, m + 1, 0).getDate();
    for (i = 0; i < first; i++) html += "<td></td>";
    for (var d = 1; d <= days; d++) {
      if ((first + d - 1) % 7 == 0 && d > 1) html += "</tr><tr>";
      html += "<td><a data-day='" + d + "'>" + d + "</a></td>";
    }
    box.innerHTML = html + "</tr></table>";
  }
  box.onmousedown = function (e) {
    e.preventDefault();
    var t = e.target;
    if (t.getAttribute("data-step")) {
      month.setMonth(month.getMonth() + parseInt(t.getAttribute("data-step"), 10));
      draw();
    } else if (t.getAttribute("data-day")) {
      input.value = month.getFullYear() + "-" + pad(month.getMonth() + 1) + "-" + pad(+t.getAttribute("data-day"));
      box.parentNode.removeChild(box);
    }
  };
  input.onblur = function () {
    if (box.parentNode) box.parentNode.removeChild(box);
  };
  draw();
  document.body.appendChild(box);
}
