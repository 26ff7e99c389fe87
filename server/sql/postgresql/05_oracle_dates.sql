-- Oracle's DATE arithmetic in days (PostgreSQL's own SQL, run as written).
--
-- An Oracle DATE is a timestamp(0) here. Oracle adds and subtracts days to a
-- date (date + 1.5 is a day and a half later) and subtracts two dates into
-- the days between them, a number; this server has no timestamp + number
-- and gives an interval for timestamp - timestamp. The translator cannot
-- tell a date from a number (it does not know the columns' types), the
-- server can: these operators give Oracle's results where the operands'
-- types call for them, so statements keep their + and - as written.
--
-- The driver ends every session's search path with VDB_ORACLE and then
-- pg_catalog ("$user", public, vdb_oracle, pg_catalog by default), so that
-- its timestamp - timestamp is found before the server's own, which has the
-- same operand types; the others have no namesake in pg_catalog. A result
-- date is rounded to the second, as an Oracle DATE holds none finer. A
-- number is taken as numeric: an integer or a numeric column, a literal
-- (1, 0.5) and a division's result (the translator writes n * 1.0 / m)
-- all are. An operand of no type, a parameter whose whole-number value the
-- driver sends without one (sysdate - :dias) or a NULL written out, does not
-- tell the server which operator it means; TO_NUMBER(:dias) does.
--
-- The functions name pg_catalog's operators themselves, so that they never
-- call these ones.

CREATE SCHEMA VDB_ORACLE;
GRANT USAGE ON SCHEMA VDB_ORACLE TO PUBLIC;

CREATE FUNCTION VDB_ORACLE.DATE_PLUS_DAYS(d timestamp, days numeric) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  RETURN CAST(d OPERATOR(pg_catalog.+) (days OPERATOR(pg_catalog.*) interval '1 day') AS timestamp(0));

CREATE FUNCTION VDB_ORACLE.DAYS_PLUS_DATE(days numeric, d timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  RETURN CAST(d OPERATOR(pg_catalog.+) (days OPERATOR(pg_catalog.*) interval '1 day') AS timestamp(0));

CREATE FUNCTION VDB_ORACLE.DATE_MINUS_DAYS(d timestamp, days numeric) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  RETURN CAST(d OPERATOR(pg_catalog.-) (days OPERATOR(pg_catalog.*) interval '1 day') AS timestamp(0));

CREATE FUNCTION VDB_ORACLE.DAYS_BETWEEN(later timestamp, earlier timestamp) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  RETURN EXTRACT(EPOCH FROM later OPERATOR(pg_catalog.-) earlier) OPERATOR(pg_catalog./) 86400;

CREATE OPERATOR VDB_ORACLE.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = VDB_ORACLE.DATE_PLUS_DAYS,
  COMMUTATOR = OPERATOR(VDB_ORACLE.+));
CREATE OPERATOR VDB_ORACLE.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = VDB_ORACLE.DAYS_PLUS_DATE,
  COMMUTATOR = OPERATOR(VDB_ORACLE.+));
CREATE OPERATOR VDB_ORACLE.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = VDB_ORACLE.DATE_MINUS_DAYS);
CREATE OPERATOR VDB_ORACLE.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = VDB_ORACLE.DAYS_BETWEEN);
