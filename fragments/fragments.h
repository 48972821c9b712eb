#pragma once
// The navigation and administration fragments of one component object: location paths and
// neighbouring articles, class menus, search forms and option lists, message pages, class editors
// and friend links. Publishers reach them through Zolcode4::Parts.

#include "fragments/admin_class_menus.h"
#include "fragments/article_links.h"
#include "fragments/class_bars.h"
#include "fragments/class_editors.h"
#include "fragments/friend_links.h"
#include "fragments/location_path.h"
#include "fragments/menu_script.h"
#include "fragments/message_pages.h"
#include "fragments/option_lists.h"
#include "fragments/search_forms.h"

namespace vaxor::fragments {

struct Fragments {
  explicit Fragments(frame::Frame& frame)
      : messages(frame),
        editors(frame),
        friendLinks(frame),
        options(frame),
        search(frame, options),
        path(frame, messages),
        articles(frame),
        adminMenus(frame),
        classBars(frame),
        menuScript(frame) {}

  MessagePages messages;
  ClassEditors editors;
  FriendLinks friendLinks;
  OptionLists options;
  SearchForms search;
  LocationPath path;
  ArticleLinks articles;
  AdminClassMenus adminMenus;
  ClassBars classBars;
  MenuScript menuScript;
};

}  // namespace vaxor::fragments
