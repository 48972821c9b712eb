// The search functions of the portal's channel forms (User/Channel/*.htm). The catalogue's
// preview of a channel shows its form and a button that calls NAME + "Search(NAME, modelid,
// target)": the form's values go to Channel/ChannelSearch.asp, whose answer (the newest
// entries and the button that adds the search as a module) replaces the preview in the element
// whose id is target. Needs Ajax.js.

// A value as the request may carry it: escape() writes Chinese as %uXXXX, which the server
// reads; "+" would read as a blank.
function channelValue(value) {
  return escape(value).replace(/\+/g, "%2B");
}

// "Channel/ChannelSearch.asp?modelid=..." with every named field of the form.
function channelSearchUrl(name, modelid) {
  var form = document.forms[name];
  var url = "Channel/ChannelSearch.asp?modelid=" + encodeURIComponent(modelid);
  if (!form) return url;
  for (var i = 0; i < form.elements.length; i++) {
    var field = form.elements[i];
    if (!field.name || field.type == "button" || field.type == "submit") continue;
    url += "&" + field.name + "=" + channelValue(field.value);
  }
  return url;
}

function channelSearch(name, modelid, target) {
  startRequest(channelSearchUrl(name, modelid), target, "bAsync=true,isShow=true,isXML=false");
}

function newhouseSearch(name, modelid, target) { channelSearch(name, modelid, target); }
function esfSearch(name, modelid, target) { channelSearch(name, modelid, target); }
function zfSearch(name, modelid, target) { channelSearch(name, modelid, target); }
function loveSearch(name, modelid, target) { channelSearch(name, modelid, target); }
function jobSearch(name, modelid, target) { channelSearch(name, modelid, target); }
