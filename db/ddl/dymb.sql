-- Print templates of one account set (defzt/dymb.mdb). The running program
-- keeps its templates here; the shipped ones are loaded at build time.
create table dymb (
  mblx  varchar(30) not null,
  mbm   varchar(50) not null,
  mb    blob sub_type 0
);
create index idx_dymb_mblx on dymb (mblx);
