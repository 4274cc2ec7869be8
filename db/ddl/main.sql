-- The list of account sets and the management password (data/main.mdb).
create table ztlb (
  ztm    varchar(50) not null,
  ztdir  varchar(50) not null,
  bz     varchar(200),
  jlrq   timestamp default current_timestamp
);

-- The management password as a salted SHA-256 digest ("sha256$salt$digest"),
-- never in plain text. The shipped password is 888.
create table ztglmm (
  mm     varchar(200)
);
insert into ztglmm (mm) values ('sha256$6f7276616e652d7a746c622d73616c74$3f8e60ab1398f8215deb27743f126ee1df590f03546f81a071ed3b3b72a0ed0d');

-- One ready account set, so that a first start can sign in at once.
insert into ztlb (ztm, ztdir, bz) values ('默认账套', 'default', '随软件提供的账套');
