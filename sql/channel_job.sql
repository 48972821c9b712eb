-- The job channel's database ("Job"): the positions companies offer. The portal reads it only.
-- zpclass is the kind of employment and zhineng the function, both as codes; gzdd is the
-- province of the workplace. yz is 1 once the company is verified, state 1 while the position
-- is open.

CREATE TABLE IF NOT EXISTS [zp] (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  job TEXT,
  company TEXT,
  zpclass TEXT,
  trade TEXT,
  zhineng TEXT,
  gzdd TEXT,
  city TEXT,
  yz INTEGER NOT NULL DEFAULT 0,
  state INTEGER NOT NULL DEFAULT 0,
  AddTime DATETIME
);
