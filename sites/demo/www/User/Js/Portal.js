// The member's portal page: the tab bar of the member's pages, the module boxes of the page shown
// and the catalogue of modules to add. The server answers markup that calls the functions below.

// startRequest of the portal page: the tab bar answers every page action, so an answer meant
// for it always takes its place and the modules of the current page follow.
var plainRequest = startRequest;
startRequest = function (url, target, options) {
  var show = /isShow\s*=\s*true/.test(String(options));
  return plainRequest(sendable(url), target, "bAsync=true,isShow=false,isXML=false", null, function (text, status) {
    if (status != 200) return;
    if (target == "userpage") {
      document.getElementById("userpage").innerHTML = text;
      if (/action=(adduserpage|deluserpage)/.test(url)) showModules();
    } else if (show && target) {
      var box = document.getElementById(target);
      if (box) box.innerHTML = text;
    }
  });
};

// Feed addresses travel with "##" for "?", which must not become the address's fragment.
function sendable(url) {
  return String(url).replace(/#/g, "%23");
}

function startPortal() {
  startRequest("UserPageCheck.asp?action=showuserpage", "userpage", "bAsync=true,isShow=true,isXML=false");
  showModules();
  mulu("UserPage.asp?parentid=0", "topbar_0");
}

function showModules() {
  startRequest("UserPageCheck.asp?action=seluserpagecon", "userpagecon", "bAsync=true,isShow=true,isXML=false");
}

// The small edit link of a tab shows while the pointer is over it.
function showTags(i, how) {
  var edit = document.getElementById("Tags" + i), gap = document.getElementById("nTags" + i);
  if (!edit || !gap) return;
  edit.style.display = how == "show" ? "" : "none";
  gap.style.display = how == "show" ? "none" : "";
}

// Marks tab i of count as the current one.
function changeCss(i, count) {
  for (var k = 1; k <= count; k++) {
    var tab = document.getElementById("conTags" + k);
    if (tab) tab.className = k == i ? "con1" : "con2";
  }
}

// The box of a tab's actions, below the tab: rename it, or delete the page.
function showTagBox(i, event, page, count) {
  var box = document.getElementById("tagbox"), tab = document.getElementById("conTags" + i);
  box.style.left = tab.offsetLeft + "px";
  box.style.top = tab.offsetTop + tab.offsetHeight + "px";
  box.style.display = "";
  document.getElementById("tagrename").onclick = function () {
    box.style.display = "none";
    var name = document.getElementById("conid" + i);
    name.contentEditable = "true";
    name.setAttribute("data-editing", "1");
    name.focus();
  };
  document.getElementById("tagdelete").onclick = function () {
    box.style.display = "none";
    if (!confirm("\u786E\u5B9A\u5220\u9664\u6B64\u9875\u53CA\u5176\u4E2D\u7684\u5185\u5BB9\u5417\uFF1F")) return;
    startRequest("UserPageCheck.asp?action=deluserpage&zid=" + i, "userpage", "bAsync=true,isShow=false,isXML=false");
  };
  if (event && event.stopPropagation) event.stopPropagation();
}

// A renamed tab leaves editing: its new name is stored and the bar drawn again.
function restoreThis(id, url, target, i, count, showUrl) {
  var name = document.getElementById(id);
  if (!name || name.getAttribute("data-editing") != "1") return;
  name.removeAttribute("data-editing");
  name.contentEditable = "false";
  var text = name.innerText.replace(/^\s+|\s+$/g, "");
  if (text == "") return;
  startRequest(url + "&userpagename=" + formValue(text), target, "bAsync=true,isShow=true,isXML=false");
}

// Removes a module's box and the module.
function gbdiv(key, id) {
  var box = document.getElementById(key);
  if (box) box.parentNode.removeChild(box);
  plainRequest("DePage.asp?action=del&id=" + id, "", "bAsync=true,isShow=false,isXML=false");
}

// Shows a level of the catalogue (or a preview) in `target`; the levels after it are emptied.
function mulu(url, target) {
  var level = parseInt(String(target).replace("topbar_", ""), 10);
  for (var k = level + 1; !isNaN(level) && document.getElementById("topbar_" + k); k++) {
    document.getElementById("topbar_" + k).innerHTML = "";
  }
  startRequest(url, target, "bAsync=true,isShow=true,isXML=false");
}

// Adds a module to the page shown and puts its box there (a module already on the page keeps
// its place and shows the answer).
function depage(url, key) {
  plainRequest(sendable(url), "", "bAsync=true,isShow=false,isXML=false", null, function (text, status) {
    if (status != 200 || text.indexOf("mainbodyhead") < 0) {
      if (status == 200 && text) alert(text.replace(/<[^>]*>/g, ""));
      return;
    }
    var box = document.getElementById(key);
    if (!box) {
      box = document.createElement("div");
      box.id = key;
      box.className = "UserPageCon";
      document.getElementById("userpagecon").appendChild(box);
    }
    box.innerHTML = text;
  });
}

// A feed typed by the member: "&" and "?" travel as "@@" and "##".
function previewFeed() {
  var url = document.getElementById("feedurl").value.replace(/^\s+|\s+$/g, "");
  if (url == "") return;
  mulu("UserPage.asp?action=showxml&XMLUrl=" + url.replace(/&/g, "@@").replace(/\?/g, "##"), "topbar_feed");
}

document.onclick = function () {
  var box = document.getElementById("tagbox");
  if (box) box.style.display = "none";
};
