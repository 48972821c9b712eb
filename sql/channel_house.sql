-- The house channel's database ("House"): new estates, second-hand houses offered and wanted,
-- rentals offered and wanted. The portal reads it only; the channel's own site writes it.
-- Place columns hold names as entered ("江苏", "南京市", "鼓楼区"); the portal searches them
-- with LIKE. pass is '是' once an editor has approved the entry.

CREATE TABLE IF NOT EXISTS [house_new] (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  house_name TEXT,
  House_lx TEXT,
  Province TEXT,
  City TEXT,
  qy TEXT,
  Walltime TEXT,
  Address TEXT,
  Price TEXT,
  AddTime DATETIME
);

CREATE TABLE IF NOT EXISTS [house_sell] (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  house_name TEXT,
  Address TEXT,
  wylx TEXT,
  hx TEXT,
  zj TEXT,
  Province TEXT,
  City TEXT,
  qy TEXT,
  pass TEXT NOT NULL DEFAULT '否',
  AddTime DATETIME
);

CREATE TABLE IF NOT EXISTS [house_buy] (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  house_name TEXT,
  Address TEXT,
  wylx TEXT,
  hx TEXT,
  zj TEXT,
  Province TEXT,
  City TEXT,
  qy TEXT,
  pass TEXT NOT NULL DEFAULT '否',
  AddTime DATETIME
);

CREATE TABLE IF NOT EXISTS [house_hack] (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  house_name TEXT,
  Address TEXT,
  wylx TEXT,
  hx TEXT,
  zj TEXT,
  Province TEXT,
  City TEXT,
  qy TEXT,
  pass TEXT NOT NULL DEFAULT '否',
  AddTime DATETIME
);

CREATE TABLE IF NOT EXISTS [house_hire] (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  house_name TEXT,
  Address TEXT,
  wylx TEXT,
  hx TEXT,
  zj TEXT,
  Province TEXT,
  City TEXT,
  qy TEXT,
  pass TEXT NOT NULL DEFAULT '否',
  AddTime DATETIME
);
