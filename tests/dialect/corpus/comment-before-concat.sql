select 'a' -- c
|| 'b' from dual