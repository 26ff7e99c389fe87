-- The server's access rules, made before anything else (PostgreSQL's own
-- SQL, run as written).
--
-- Roles. VORTA_USER holds every grant of the module (90_grants.sql) and
-- nobody holds VORTA_USER: a login user gets the module's objects only while
-- a session has taken the role on with SET ROLE VORTA_USER IDENTIFIED BY
-- <password>. This server's roles have no passwords, so the role's is kept
-- as a salted SHA-256 hash in VORTA_SEGURANCA.PAPEL, which no login can
-- read, and the driver runs that statement as, in one transaction:
--   CALL VORTA_ACESSO.HABILITA_PAPEL(role, password)  -- checks the hash and
--        makes the session's user a member of the role
--   SET ROLE VORTA_USER
--   CALL VORTA_ACESSO.REVOGA_PAPEL(role)               -- ends the membership
-- The membership is never committed, so no other session (of that user or
-- another) ever sees it; the session keeps the role it took on until it
-- ends. Login users are NOINHERIT, so a membership alone would give nothing.
-- A wrong password is Oracle's ORA-01979, as on the embedded engine.
--
-- Per-session state. Oracle's package state and temporary tables belong to
-- one session. Here each is a view of a table of VORTA_SESSAO (which no
-- login can reach) that shows, takes and changes only the rows whose
-- SESSAO is the session's key (VORTA_SESSAO.CHAVE): its backend's process
-- id and the time it first asked for it. A key must begin with the asking
-- backend's own process id, so no session can take another live session's
-- key. Rows of sessions that ended are no session's: a new session's key
-- holds the time it began, so it never sees them. They are deleted when a
-- session enables the role, at most once every ten minutes
-- (VORTA_SESSAO.LIMPA, VORTA_SEGURANCA.LIMPEZA), which spares most
-- sessions' starts its cost.

DO $$
BEGIN
  CREATE ROLE VORTA_USER NOLOGIN;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
  NULL; -- one role for every database of the server
END $$;

CREATE SCHEMA VORTA_SEGURANCA;
REVOKE ALL ON SCHEMA VORTA_SEGURANCA FROM PUBLIC;
CREATE TABLE VORTA_SEGURANCA.PAPEL (
  NAME          VARCHAR(128) NOT NULL,
  SALT          VARCHAR(64)  NOT NULL,
  PASSWORD_HASH VARCHAR(64)  NOT NULL,
  CONSTRAINT PK_PAPEL PRIMARY KEY (NAME)
);

CREATE SCHEMA VORTA_SESSAO;
REVOKE ALL ON SCHEMA VORTA_SESSAO FROM PUBLIC;

-- Its own search path, so that no function of a session's choosing can
-- stand in for pg_backend_pid.
CREATE FUNCTION VORTA_SESSAO.CHAVE() RETURNS VARCHAR LANGUAGE plpgsql STABLE
  SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  chave VARCHAR := current_setting('vorta_sessao.chave', true);
BEGIN
  IF chave IS NULL OR chave NOT LIKE pg_backend_pid() || '@%' THEN
    chave := pg_backend_pid() || '@' || extract(epoch FROM clock_timestamp());
    PERFORM set_config('vorta_sessao.chave', chave, false);
  END IF;
  RETURN chave;
END $$;

-- Deletes the rows of every session that has ended.
CREATE PROCEDURE VORTA_SESSAO.LIMPA() LANGUAGE plpgsql SECURITY DEFINER
  SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  tabela RECORD;
BEGIN
  FOR tabela IN SELECT tablename FROM pg_tables WHERE schemaname = 'vorta_sessao' LOOP
    EXECUTE format('DELETE FROM vorta_sessao.%I WHERE split_part(sessao, ''@'', 1)::int NOT IN '
                   '(SELECT pid FROM pg_stat_get_activity(NULL)) OR (split_part(sessao, ''@'', 1)::int = pg_backend_pid() '
                   'AND sessao <> vorta_sessao.chave())', tabela.tablename);
  END LOOP;
END $$;
REVOKE ALL ON PROCEDURE VORTA_SESSAO.LIMPA() FROM PUBLIC;

-- When the rows of ended sessions were last deleted.
CREATE TABLE VORTA_SEGURANCA.LIMPEZA (FEITA TIMESTAMP NOT NULL);
INSERT INTO VORTA_SEGURANCA.LIMPEZA (FEITA) VALUES (clock_timestamp());

CREATE SCHEMA VORTA_ACESSO;
GRANT USAGE ON SCHEMA VORTA_ACESSO TO PUBLIC;

CREATE PROCEDURE VORTA_ACESSO.HABILITA_PAPEL(nome_papel VARCHAR, senha VARCHAR) LANGUAGE plpgsql SECURITY DEFINER
  SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  guardado vorta_seguranca.papel%ROWTYPE;
BEGIN
  SELECT * INTO guardado FROM vorta_seguranca.papel WHERE name = upper(nome_papel);
  IF NOT FOUND OR senha IS NULL
     OR encode(sha256(convert_to(guardado.salt || senha, 'UTF8')), 'hex') <> guardado.password_hash THEN
    RAISE EXCEPTION USING ERRCODE = '28P01',
      MESSAGE = format('ORA-01979: missing or invalid password for role ''%s''', upper(nome_papel));
  END IF;
  UPDATE vorta_seguranca.limpeza SET feita = clock_timestamp() WHERE feita < clock_timestamp() - interval '10 minutes';
  IF FOUND THEN
    CALL vorta_sessao.limpa();
  END IF;
  IF NOT pg_has_role(session_user, lower(nome_papel), 'MEMBER') THEN
    EXECUTE format('GRANT %I TO %I', lower(nome_papel), session_user);
    PERFORM set_config('vorta_acesso.concedido', lower(nome_papel), true);
  END IF;
END $$;

CREATE PROCEDURE VORTA_ACESSO.REVOGA_PAPEL(nome_papel VARCHAR) LANGUAGE plpgsql SECURITY DEFINER
  SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF current_setting('vorta_acesso.concedido', true) = lower(nome_papel) THEN
    EXECUTE format('REVOKE %I FROM %I', lower(nome_papel), session_user);
    PERFORM set_config('vorta_acesso.concedido', '', true);
  END IF;
END $$;
