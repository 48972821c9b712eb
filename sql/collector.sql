-- The collector database: the queue of article addresses that list harvesting finds and detail
-- harvesting consumes in ID order. The projects themselves (Cinfo, CinfoFilter, CinfoLog) are
-- read through the site connection and live in site.sql.

CREATE TABLE IF NOT EXISTS GetUrl (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  GName TEXT,
  GDate DATETIME,
  CinfoID INTEGER DEFAULT 0,
  IsRead BOOLEAN DEFAULT 0,
  GStatus INTEGER DEFAULT 0,
  CinfoLogin INTEGER DEFAULT 0,
  GTitle TEXT,
  LinkDate TEXT,
  LinkPic TEXT
);
CREATE INDEX IF NOT EXISTS GetUrl_Unread ON GetUrl (IsRead, ID);
CREATE INDEX IF NOT EXISTS GetUrl_Project ON GetUrl (CinfoID, ID);
