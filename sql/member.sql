-- The member tables, kept in the site database beside the Config row that the member pages read.
-- Kinds as in site.sql (BOOLEAN 0/1, DATETIME as ISO text). Names and sub-domains are unique and
-- compare ignoring case, in the statements of the member pages as in these indexes. The portal's
-- tables ([UserPageCon], modelcode, [ModelClass]) are in portal.sql.

CREATE TABLE IF NOT EXISTS [User] (
  UserID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserName TEXT NOT NULL COLLATE NOCASE,
  UserNameCode TEXT,
  -- Argon2id strings; a 16-digit digest from an older table is replaced at the next login.
  Password TEXT,
  RealName TEXT,
  Email TEXT,
  Sex TEXT,
  QQ TEXT,
  Msn TEXT,
  Tel TEXT,
  Area TEXT,
  Birthday DATETIME,
  Address TEXT,
  PostCode TEXT,
  UserCode TEXT,
  HomePage TEXT,
  Question TEXT,
  Answer TEXT,
  UserDomain TEXT COLLATE NOCASE,
  RegistTime DATETIME,
  BeginDate DATETIME,
  RegistIP TEXT,
  UserPage TEXT,
  UserLevel INTEGER DEFAULT 999,
  Valid_Num INTEGER DEFAULT 10,
  Valid_Unit INTEGER DEFAULT 3,
  LockUser BOOLEAN NOT NULL DEFAULT 0,
  LastLoginIP TEXT,
  LastLoginTime DATETIME,
  LoginTimes INTEGER NOT NULL DEFAULT 0,
  -- The hash of the token that the login cookie carries; empty when signed out.
  LoginToken TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UserByName ON [User] (UserName COLLATE NOCASE);
CREATE UNIQUE INDEX IF NOT EXISTS UserByDomain ON [User] (UserDomain COLLATE NOCASE);

-- Failed password checks per account ("user:" + lower-case name) and per address ("addr:" +
-- address), within an hour from the first one.
CREATE TABLE IF NOT EXISTS LoginThrottle (
  Subject TEXT PRIMARY KEY,
  Failures INTEGER NOT NULL DEFAULT 0,
  WindowStart DATETIME,
  LastFailure DATETIME
);
CREATE INDEX IF NOT EXISTS LoginThrottleByWindow ON LoginThrottle (WindowStart);
