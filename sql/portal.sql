-- The personal portal's tables, kept in the site database beside the member table: the modules
-- on the members' portal pages, and the catalogue of modules that members pick them from.

CREATE TABLE IF NOT EXISTS [UserPageCon] (
  ID INTEGER NOT NULL,
  UserID INTEGER NOT NULL,
  PageNum INTEGER NOT NULL,
  -- Title, "$|$", the feed address or catalogue module, and for a channel "$|$" and its search.
  PageContent TEXT,
  PageTime DATETIME
);
CREATE INDEX IF NOT EXISTS UserPageCon_Page ON [UserPageCon] (UserID, PageNum, PageTime);

CREATE TABLE IF NOT EXISTS [ModelClass] (
  ClassID INTEGER PRIMARY KEY AUTOINCREMENT,
  parentid INTEGER NOT NULL DEFAULT 0,
  depth INTEGER NOT NULL DEFAULT 0,
  classname TEXT,
  infotype INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS modelcode (
  modelid INTEGER PRIMARY KEY AUTOINCREMENT,
  modelname TEXT,
  classid INTEGER NOT NULL DEFAULT 0,
  -- A feed's address (absolute, or a path of this site), or a channel's search form.
  layoutpath TEXT,
  morelink TEXT,
  isChannel INTEGER NOT NULL DEFAULT 0
);
