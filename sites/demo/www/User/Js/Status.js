// The member status box of the published pages: asks the member centre who is signed in and
// shows its answer, with its links pointing into the member folder.
(function () {
  var box = document.getElementById("memberstatus");
  if (!box) return;
  var base = box.getAttribute("data-base") || "/User/";
  var xhr = new XMLHttpRequest();
  xhr.open("POST", base + "UserCheck.asp?action=checklogin", true);
  xhr.onreadystatechange = function () {
    if (xhr.readyState != 4 || xhr.status != 200) return;
    box.innerHTML = xhr.responseText;
    var links = box.getElementsByTagName("a");
    for (var i = 0; i < links.length; i++) {
      var href = links[i].getAttribute("href");
      if (href && !/^([a-z]+:|\/)/i.test(href)) links[i].setAttribute("href", base + href);
    }
  };
  xhr.send("");
})();
