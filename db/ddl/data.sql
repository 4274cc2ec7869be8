-- Business data of one account set (defzt/data.mdb, copied for every new account set).
-- Text columns hold at least what the windows let a person type; money,
-- prices and quantities keep four decimal places exactly.

create table shdzb (
  lsh   varchar(17) not null,
  djbh  varchar(40) not null,
  ddh   varchar(40),
  khmc  varchar(100),
  jsr   varchar(50),
  djje  numeric(18,4) default 0,
  ywrq  date,
  lrsj  timestamp default current_timestamp,
  lry   varchar(50),
  bz    varchar(200),
  yx    smallint default 1 not null,
  ydy   smallint default 0 not null,
  yrz   smallint default 0 not null,
  constraint pk_shdzb primary key (lsh),
  constraint unq_shdzb_djbh unique (djbh)
);
-- The list opens on "order by djbh desc"; the next-number query also walks it.
create descending index idx_shdzb_djbh_desc on shdzb (djbh);
-- Statements, charts and period searches filter on the business date.
create index idx_shdzb_ywrq on shdzb (ywrq);
-- Statements and batch settlement for one customer over a period.
create index idx_shdzb_khmc_ywrq on shdzb (khmc, ywrq);

create table shdcb (
  lsh   varchar(17) not null,
  xh    integer,
  spmc  varchar(100),
  xhgg  varchar(100),
  dw    varchar(50),
  dj    numeric(18,4),
  sl    numeric(18,4),
  je    numeric(18,4),
  bz    varchar(200),
  constraint fk_shdcb_shdzb foreign key (lsh) references shdzb (lsh) on delete cascade
);

-- One row per note line joined with its header. bz is the line's remark:
-- the view lists lines, and the header remark is in shdzb for anyone who needs it.
create view shdMxSt (djbh, lsh, ddh, khmc, jsr, yx, ywrq, lry, ydy, yrz,
                     xh, spmc, xhgg, dw, dj, sl, je, bz) as
  select z.djbh, z.lsh, z.ddh, z.khmc, z.jsr, z.yx, z.ywrq, z.lry, z.ydy, z.yrz,
         c.xh, c.spmc, c.xhgg, c.dw, c.dj, c.sl, c.je, c.bz
  from shdcb c join shdzb z on z.lsh = c.lsh;

create table czy (
  ygxm  varchar(50) not null,
  mm    varchar(32),
  qx    varchar(300),
  constraint pk_czy primary key (ygxm)
);

create table bhgz (
  stm   varchar(31) not null,
  qz    varchar(10),
  bhw   varchar(10),
  constraint UNQ1_BHGZ unique (qz)
);

create table xtsz (
  djxsw  integer,
  slxsw  integer,
  jexsw  integer,
  gsm    varchar(100),
  gsdz   varchar(100),
  lxr    varchar(50),
  dh     varchar(50),
  cz     varchar(50),
  yb     varchar(20),
  wz     varchar(100),
  yj     varchar(100),
  zdjxsp smallint default 0,
  zdjxkh smallint default 0,
  zdjxxh smallint default 0,
  zdjxdw smallint default 0
);

create table dymb (
  mblx  varchar(30) not null,
  mbm   varchar(50) not null,
  mb    blob sub_type 0
);

-- Common words: xh is given by the database on insert and orders the lists.
create table khmc (xh integer not null, khmc varchar(100));
create table spmc (xh integer not null, spmc varchar(100));
create table xhgg (xh integer not null, xhgg varchar(100));
create table cydw (xh integer not null, cydw varchar(50));
create generator gen_khmc_xh;
create generator gen_spmc_xh;
create generator gen_xhgg_xh;
create generator gen_cydw_xh;

set term ^ ;
create trigger khmc_bi for khmc active before insert position 0 as
begin
  if (new.xh is null) then new.xh = gen_id(gen_khmc_xh, 1);
end^
create trigger spmc_bi for spmc active before insert position 0 as
begin
  if (new.xh is null) then new.xh = gen_id(gen_spmc_xh, 1);
end^
create trigger xhgg_bi for xhgg active before insert position 0 as
begin
  if (new.xh is null) then new.xh = gen_id(gen_xhgg_xh, 1);
end^
create trigger cydw_bi for cydw active before insert position 0 as
begin
  if (new.xh is null) then new.xh = gen_id(gen_cydw_xh, 1);
end^
set term ; ^

-- The default administrator: empty password, every permission.
insert into czy (ygxm, qx) values ('管理员',
  '1111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111');
