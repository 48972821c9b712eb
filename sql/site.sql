-- The site database: settings, the class tree, articles, templates, topics, sub-sites and the
-- tables of the publishing, shop, navigation and collector features.
--
-- Kinds follow the legacy engines so that reads come back as the pages expect them:
--   BOOLEAN   yes/no flags, stored 0/1, read as Boolean;
--   DATETIME  stored as ISO text "YYYY-MM-DD HH:MM:SS" (local time), read as Date;
--   INTEGER   whole numbers; keys are INTEGER PRIMARY KEY (the row id) so that "@@IDENTITY"
--             answers the key of the row inserted last;
--   TEXT      text and memo columns.
-- Text columns that the lists compare with '' default to '' so that a row added without them is
-- still selected as "empty". Every table is created only when missing, so that this script and
-- collector.sql can be applied to one file when a site keeps both in one database.

CREATE TABLE IF NOT EXISTS Config (
  ID INTEGER PRIMARY KEY,
  SiteUrl TEXT,
  SiteName TEXT,
  SitePath TEXT,
  SaveUpFilesPath TEXT,
  CgiPath TEXT,
  MakeArticleNum INTEGER DEFAULT 20,
  MakeFileNameFormat TEXT,
  ManagePath TEXT,
  HitsOfHot INTEGER DEFAULT 100,
  SysVer TEXT,
  useFTP BOOLEAN DEFAULT 0,
  ipFTP TEXT,
  userFTP TEXT,
  passFTP TEXT,
  portFTP TEXT
);

CREATE TABLE IF NOT EXISTS ArticleClass (
  ClassID INTEGER PRIMARY KEY AUTOINCREMENT,
  ClassName TEXT,
  ParentID INTEGER DEFAULT 0,
  ParentPath TEXT DEFAULT '0',
  Depth INTEGER DEFAULT 0,
  RootID INTEGER DEFAULT 0,
  OrderID INTEGER DEFAULT 0,
  NextID INTEGER DEFAULT 0,
  Child INTEGER DEFAULT 0,
  LinkUrl TEXT DEFAULT '',
  filepath TEXT DEFAULT '',
  LayoutID INTEGER DEFAULT 0,
  LayoutPath TEXT,
  FileNameFormat TEXT DEFAULT '',
  ToHtml INTEGER DEFAULT 0,
  PublishPageNumber INTEGER DEFAULT 0,
  ClassPicUrl TEXT,
  Readme TEXT,
  IsElite BOOLEAN DEFAULT 0,
  AddPurview INTEGER DEFAULT 0,
  BrowsePurview INTEGER DEFAULT 0,
  ClassMaster TEXT DEFAULT ''
);
CREATE INDEX IF NOT EXISTS ArticleClass_Tree ON ArticleClass (RootID, OrderID);
CREATE INDEX IF NOT EXISTS ArticleClass_Parent ON ArticleClass (ParentID);

CREATE TABLE IF NOT EXISTS Article (
  ArticleID INTEGER PRIMARY KEY AUTOINCREMENT,
  Classid INTEGER DEFAULT 0,
  SpecialID INTEGER DEFAULT 0,
  InfoType INTEGER DEFAULT 1,
  Title TEXT,
  SubTitle TEXT,
  TitleFontColor TEXT,
  TitleFontType INTEGER DEFAULT 0,
  Content TEXT,
  Summary TEXT,
  KeyVAX TEXT,
  Author TEXT,
  CopyFrom TEXT,
  Editor TEXT,
  UpdateTime DATETIME,
  PublishDate DATETIME,
  Hits INTEGER DEFAULT 0,
  OnTop BOOLEAN DEFAULT 0,
  Hot BOOLEAN DEFAULT 0,
  Elite BOOLEAN DEFAULT 0,
  Passed BOOLEAN DEFAULT 0,
  Deleted BOOLEAN DEFAULT 0,
  Stars INTEGER DEFAULT 0,
  InfoLevel TEXT DEFAULT '0',
  IncludePic INTEGER DEFAULT 0,
  DefaultPicUrl TEXT DEFAULT '',
  InfoPicUrl TEXT DEFAULT '',
  UploadFiles TEXT,
  PaginationType INTEGER DEFAULT 0,
  MaxCharPerPage INTEGER DEFAULT 0,
  filename TEXT,
  filepath TEXT,
  LayoutID INTEGER DEFAULT 0,
  LayoutPath TEXT,
  IsLink BOOLEAN DEFAULT 0,
  Language INTEGER DEFAULT 0,
  othertext TEXT,
  Tohtml INTEGER DEFAULT 0,
  ComeURL TEXT,
  add1 TEXT,
  add2 TEXT,
  add3 TEXT,
  add4 TEXT,
  add5 TEXT,
  add6 TEXT,
  add7 TEXT,
  add8 TEXT
);
CREATE INDEX IF NOT EXISTS Article_Class ON Article (Classid);
CREATE INDEX IF NOT EXISTS Article_Listed ON Article (Deleted, Passed);
CREATE INDEX IF NOT EXISTS Article_Updated ON Article (UpdateTime);
-- The article lists: listed articles pinned first and then the newest, for all classes, for one
-- class, and by update time; each gives the list's order without sorting the whole table.
CREATE INDEX IF NOT EXISTS Article_List ON Article (Deleted, OnTop);
CREATE INDEX IF NOT EXISTS Article_ClassList ON Article (Classid, Deleted, OnTop);
CREATE INDEX IF NOT EXISTS Article_ListByTime ON Article (Deleted, OnTop, UpdateTime);
-- The keys of the articles a publishing batch walks, in id order, from a small index.
CREATE INDEX IF NOT EXISTS Article_Deleted ON Article (Deleted);
-- The harvest's look-up of the article stored from an address, before it harvests that address.
-- Only harvested articles have an address, so the index leaves out the rest: a site analysed
-- before its first harvest then has no statistics for it that would keep the planner away.
CREATE INDEX IF NOT EXISTS Article_ComeURL ON Article (ComeURL) WHERE ComeURL<>'';

CREATE TABLE IF NOT EXISTS Layout (
  LayoutID INTEGER PRIMARY KEY AUTOINCREMENT,
  LayoutName TEXT,
  LayoutType INTEGER DEFAULT 0,
  IsDefault BOOLEAN DEFAULT 0,
  TempletContent TEXT
);

CREATE TABLE IF NOT EXISTS Special (
  SpecialID INTEGER PRIMARY KEY AUTOINCREMENT,
  SpecialName TEXT,
  LayoutID INTEGER DEFAULT 0,
  BrowsePurview INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS SpecialClass (
  Specialid INTEGER PRIMARY KEY AUTOINCREMENT,
  ClassName TEXT,
  RootID INTEGER DEFAULT 0,
  OrderID INTEGER DEFAULT 0,
  Depth INTEGER DEFAULT 0,
  NextID INTEGER DEFAULT 0,
  LinkUrl TEXT DEFAULT '',
  LayoutID INTEGER DEFAULT 0,
  AddPurview INTEGER DEFAULT 0,
  BrowsePurview INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS SpecialClass_Tree ON SpecialClass (RootID, OrderID);

CREATE TABLE IF NOT EXISTS site (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  classid INTEGER DEFAULT 0,
  sitename TEXT,
  domainname TEXT,
  path TEXT,
  sitelayoutpath TEXT
);

-- Polls: "Select1" to "Select8" are the answer texts, "Answer1" to "Answer8" their counts.
CREATE TABLE IF NOT EXISTS Vote (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Title TEXT,
  VoteType TEXT DEFAULT 'Single',
  Select1 TEXT,
  Select2 TEXT,
  Select3 TEXT,
  Select4 TEXT,
  Select5 TEXT,
  Select6 TEXT,
  Select7 TEXT,
  Select8 TEXT,
  Answer1 INTEGER DEFAULT 0,
  Answer2 INTEGER DEFAULT 0,
  Answer3 INTEGER DEFAULT 0,
  Answer4 INTEGER DEFAULT 0,
  Answer5 INTEGER DEFAULT 0,
  Answer6 INTEGER DEFAULT 0,
  Answer7 INTEGER DEFAULT 0,
  Answer8 INTEGER DEFAULT 0
);

-- The votes of the vote page per poll and visitor address, for its limit per address.
CREATE TABLE IF NOT EXISTS VoteVisitor (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  VoteID INTEGER NOT NULL DEFAULT 0,
  Address TEXT NOT NULL DEFAULT '',
  VotedAt INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS VoteVisitor_Address ON VoteVisitor (VoteID, Address, VotedAt);

CREATE TABLE IF NOT EXISTS LinkWord (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  LinkWord TEXT,
  WordUrl TEXT
);

CREATE TABLE IF NOT EXISTS Info_Soft (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  SoftID INTEGER DEFAULT 0,
  SoftNo INTEGER DEFAULT 0,
  SoftName TEXT
);
CREATE INDEX IF NOT EXISTS Info_Soft_Article ON Info_Soft (SoftID);

CREATE TABLE IF NOT EXISTS Info_Music (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  MusicID INTEGER DEFAULT 0,
  MusicNo INTEGER DEFAULT 0,
  MusicName TEXT,
  MusicNum TEXT,
  MusicUrlA TEXT,
  MusicUrlB TEXT,
  MusicUrlC TEXT,
  MusicUrlD TEXT
);
CREATE INDEX IF NOT EXISTS Info_Music_Article ON Info_Music (MusicID);

CREATE TABLE IF NOT EXISTS Info_Mov (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  MovID INTEGER DEFAULT 0,
  MovNo INTEGER DEFAULT 0,
  MovName TEXT,
  MovNum TEXT,
  MovUrlA TEXT,
  MovUrlB TEXT,
  MovUrlC TEXT,
  MovUrlD TEXT
);
CREATE INDEX IF NOT EXISTS Info_Mov_Article ON Info_Mov (MovID);

CREATE TABLE IF NOT EXISTS Info_Pic (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  GalleryID INTEGER DEFAULT 0,
  ImageNo INTEGER DEFAULT 0,
  ImageThumbsUrl TEXT,
  ImageUrl TEXT,
  ImageIntro TEXT
);
CREATE INDEX IF NOT EXISTS Info_Pic_Gallery ON Info_Pic (GalleryID);

-- The shop: products share the class tree of the articles.
CREATE TABLE IF NOT EXISTS ec_product (
  ProductID INTEGER PRIMARY KEY AUTOINCREMENT,
  ProductName TEXT,
  ProductSummary TEXT,
  ProductDetail TEXT,
  ProductImgUrl TEXT DEFAULT '',
  ProductClassID INTEGER DEFAULT 0,
  ProductSaler TEXT,
  ProductPlace TEXT,
  ProductWeight TEXT,
  ProductCurrentPrice REAL DEFAULT 0,
  TitleFontColor TEXT,
  TitleFontType INTEGER DEFAULT 0,
  IncludePic INTEGER DEFAULT 0,
  Hits INTEGER DEFAULT 0,
  Elite BOOLEAN DEFAULT 0,
  Passed BOOLEAN DEFAULT 0,
  OnTop BOOLEAN DEFAULT 0,
  InfoLevel TEXT DEFAULT '0',
  UpdateTime DATETIME,
  Author TEXT,
  Stars INTEGER DEFAULT 0,
  filepath TEXT,
  filename TEXT,
  LayoutPath TEXT
);
CREATE INDEX IF NOT EXISTS ec_product_Class ON ec_product (ProductClassID);

CREATE TABLE IF NOT EXISTS EC_Price (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  productid INTEGER DEFAULT 0,
  UserLevel INTEGER DEFAULT 0,
  Price REAL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS EC_Price_Product ON EC_Price (productid);

CREATE TABLE IF NOT EXISTS FriendSite (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  SiteName TEXT,
  SiteUrl TEXT,
  SiteIntro TEXT,
  LogoUrl TEXT,
  LinkType INTEGER DEFAULT 1,
  IsOK BOOLEAN DEFAULT 0,
  IsGood BOOLEAN DEFAULT 0,
  Contact TEXT DEFAULT '',
  AddTime DATETIME
);

-- Administrators as far as the class editor lists need them: a smaller Purview is stronger.
CREATE TABLE IF NOT EXISTS Admin (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  UserName TEXT,
  Purview INTEGER DEFAULT 5
);
CREATE INDEX IF NOT EXISTS Admin_Name ON Admin (UserName);

-- Rules of the automatic keywords: a word, words joined by "+", alternatives joined by "|".
CREATE TABLE IF NOT EXISTS KeyWord (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  KeyWord TEXT
);

-- The segmentation dictionaries.
CREATE TABLE IF NOT EXISTS KeyWordLibrary (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  KeyWord TEXT,
  Phoneticize TEXT
);

CREATE TABLE IF NOT EXISTS KeyWordPhoneticize (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  Character TEXT,
  Phoneticize TEXT
);

-- Collection projects, their filter sets and the log of failed list steps live with the site;
-- the queue of found addresses (GetUrl) lives in the collector database (collector.sql).
CREATE TABLE IF NOT EXISTS Cinfo (
  CinfoID INTEGER PRIMARY KEY AUTOINCREMENT,
  CinfoName TEXT,
  CinfoFrom TEXT,
  CinfoEnable BOOLEAN DEFAULT 1,
  Frequency INTEGER DEFAULT 0,
  ReTry INTEGER DEFAULT 0,
  CharType TEXT,
  CinfoFromUrl TEXT,
  CinfoUrlArrNum INTEGER DEFAULT 0,
  CinfoLogin TEXT,
  CinfoLoginUrl TEXT,
  OpenCinfoGet1 INTEGER DEFAULT 0,
  CinfoGetb11 TEXT,
  CinfoGete11 TEXT,
  CinfoGetb31 TEXT,
  CinfoGete31 TEXT,
  CinfoGetb1 TEXT,
  CinfoGete1 TEXT,
  CinfoGetb2 TEXT,
  CinfoGete2 TEXT,
  CinfoRepl TEXT,
  CinfoGetb3 TEXT,
  CinfoGete3 TEXT,
  CinfoNum INTEGER DEFAULT 0,
  CinfoNum2 INTEGER DEFAULT 0,
  CinfoLinkPage TEXT,
  CinfoGetb4 TEXT,
  CinfoGete4 TEXT,
  CinfoReplc TEXT,
  CinfoGetTitleb TEXT,
  CinfoGetTitlee TEXT,
  CinfoGetAuthorb TEXT,
  CinfoGetAuthore TEXT,
  CinfoGetFromb TEXT,
  CinfoGetFrome TEXT,
  CinfoGetContentb TEXT,
  CinfoGetContente TEXT,
  add1b TEXT, add1e TEXT,
  add2b TEXT, add2e TEXT,
  add3b TEXT, add3e TEXT,
  add4b TEXT, add4e TEXT,
  add5b TEXT, add5e TEXT,
  add6b TEXT, add6e TEXT,
  add7b TEXT, add7e TEXT,
  add8b TEXT, add8e TEXT,
  CinfoPageb TEXT,
  CinfoPagee TEXT,
  CinfoCLink INTEGER DEFAULT 0,
  CinfoClinkUrl TEXT,
  CinfoFilterID INTEGER,
  CinfoCdown TEXT,
  Classid INTEGER DEFAULT 0,
  LayoutID INTEGER DEFAULT 0,
  LayoutPath TEXT,
  ClassPath TEXT,
  PaginationType INTEGER DEFAULT 0,
  MaxCharPerPage INTEGER DEFAULT 0,
  CinfoCheck BOOLEAN DEFAULT 0,
  KeyVAX TEXT,
  IsLink BOOLEAN DEFAULT 0
);

CREATE TABLE IF NOT EXISTS CinfoFilter (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  CinfoGetTitle TEXT,
  CinfoGetAuthor TEXT,
  CinfoGetFrom TEXT,
  CinfoGetContent TEXT,
  add1 TEXT,
  add2 TEXT,
  add3 TEXT,
  add4 TEXT,
  add5 TEXT,
  add6 TEXT,
  add7 TEXT,
  add8 TEXT
);

CREATE TABLE IF NOT EXISTS CinfoLog (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  Description TEXT,
  CinfoID INTEGER DEFAULT 0,
  HTML TEXT,
  b TEXT,
  e TEXT,
  errtype INTEGER DEFAULT 0
);
