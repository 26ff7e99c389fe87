-- Engine settings kept in the database. SERVER_CLOCK_OFFSET_HOURS is added
-- to SYSDATE, to try out a server whose clock differs from the computer's.
INSERT INTO "VDB$SETTING" (NAME, VALUE) VALUES ('SERVER_CLOCK_OFFSET_HOURS', '0');
