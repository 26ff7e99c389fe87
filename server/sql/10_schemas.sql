-- The host database's schemas: common packages and the session table (VORTA),
-- companies and accounting (VORTA_FIS), products (VORTA_VEN) and production,
-- where the cut mix lives (VORTA_PCP).
CREATE SCHEMA VORTA;
CREATE SCHEMA VORTA_FIS;
CREATE SCHEMA VORTA_VEN;
CREATE SCHEMA VORTA_PCP;
