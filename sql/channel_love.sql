-- The dating channel's database ("Love"): one row per member of the dating site. The portal
-- reads it only. lb is the kind of acquaintance sought (a number); photo_d the member's photo,
-- shown once photo_d_flag is 1.

CREATE TABLE IF NOT EXISTS [love_main] (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT NOT NULL,
  Sex TEXT,
  birthday DATETIME,
  pro TEXT,
  city TEXT,
  height_ INTEGER,
  weight_ INTEGER,
  lb INTEGER NOT NULL DEFAULT 0,
  photo_d TEXT NOT NULL DEFAULT '',
  photo_d_flag INTEGER NOT NULL DEFAULT 0,
  AddTime DATETIME
);
