// The drop-down menus of the class bar: a top-level class calls ShowMenu(menuN, width) when the
// mouse comes over it, and the tree of its subclasses that menu.js defines opens below it; it
// closes a moment after the mouse has left both the class and the menu.
(function () {
  var box = null, timer = null;

  function hideSoon() {
    clearTimeout(timer);
    timer = setTimeout(function () { box.style.display = "none"; }, 300);
  }

  function keep() {
    clearTimeout(timer);
  }

  function menuBox() {
    if (!box) {
      box = document.createElement("div");
      box.className = "dropmenu";
      box.onmouseover = keep;
      box.onmouseout = hideSoon;
      document.body.appendChild(box);
    }
    return box;
  }

  window.ShowMenu = function (menu, width) {
    var e = window.event, link = e && (e.currentTarget || e.srcElement);
    if (!link || !menu) return;
    var b = menuBox(), r = link.getBoundingClientRect();
    keep();
    b.innerHTML = menu;
    b.style.minWidth = width + "px";
    b.style.left = (r.left + window.pageXOffset) + "px";
    b.style.top = (r.bottom + window.pageYOffset) + "px";
    b.style.display = "block";
    link.onmouseout = hideSoon;
  };
})();
