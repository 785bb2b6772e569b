# Development aid, sourced by run.sh --replay: runs option 4's child processes in the order of
# the wizard's step table, with the wizard's command lines, through the stand-ins under Wine,
# and writes the files the wizard writes (Comando_*, __temp1.dat, __temp.dat, databases.conf).
# It proves the stand-ins, the relay, the sample site and the servers without Updater.exe.
# shellcheck shell=bash

# Runs a Windows program of the site from the program folder (the wizard's working folder for
# every child), output shown as the wizard would show it.
replay_child() {
  local status=0
  (cd "$APP" && wine_run "$@" </dev/null) || status=$?
  echo "[replay] $(basename "$1") -> $status"
}

replay_pause() { sleep "$1"; }

# Writes TEXT as the one line of FILE, CR LF, code page 1252 (the wizard's ANSI files).
replay_write_ansi() {  # FILE TEXT
  printf '%s\r\n' "$2" | iconv -f UTF-8 -t CP1252 >"$1"
}

replay_command_file() {  # OUTPUT_NAME: the IBEBlock command file of the metadata extraction
  local output=$1 pad="     "
  local line="execute ibeblock${pad}as${pad}begin${pad}cbb = 'execute ibeblock (${pad}"
  line+="LogLine variant) as${pad}begin${pad}ibec_progress(LogLine);${pad}end';${pad}"
  line+="DB = ibec_CreateConnection(__ctInterBase,${pad}'DBName=\"127.0.0.1/3052:\"${DB_W}\"\";${pad}"
  line+="ClientLib=\"${ROOT_W}\\Firebird_2_1\\bin\\fbclient.dll\";${pad}"
  line+="User=SYSDBA; Password=${LEGACY_PW}; Names=NONE; SqlDialect=3');${pad}try${pad}"
  line+="ibec_ExtractMetadata(DB, '${APP_W}\\${output}',${pad}'SeparateComputedBy;${pad}"
  line+="ExcludeIBE;${pad}ExcludeTMP;${pad}DateFormat=YYYY-MM-DD;${pad}"
  line+="DateTimeFormat=YYYY-MM-DD HH:NN:SS;${pad}DataTables=NONE',${pad}cbb);${pad}finally${pad}"
  line+="ibec_CloseConnection(DB);${pad}end;${pad}end;"
  replay_write_ansi "$APP/Comando_$output" "$line"
}

replay_cria_sysdba() {  # DATABASE_ARGUMENT PASSWORD
  replay_write_ansi "$APP/__temp1.dat" "create user SYSDBA password '$2';"
  replay_child "$FB30/isql.exe" -user SYSDBA "$1" -i "$APP_W\\__temp1.dat"
  rm -f "$APP/__temp1.dat"
}

replay_option4() {
  local fb21_bin="$INSTALL/Firebird_2_1/bin" sc="$APP/sc.exe"
  FB30="$INSTALL/Firebird_3_0"
  local db_v3_w="${DBDIR_W}\\V3_BANCO.FDB"

  replay_child "$sc" stop FirebirdServerFirebird_3                     # 10
  replay_child "$sc" stop FirebirdGuardianFirebird_2_1                 # 11
  replay_child "$sc" stop FirebirdServerFirebird_2_1                   # 12
  replay_child "$sc" stop FirebirdGuardianDefaultInstance; replay_pause 1.5
  replay_child "$sc" start FirebirdGuardianFirebird_2_1                # 14
  replay_child "$sc" start FirebirdGuardianDefaultInstance; replay_pause 1
  replay_child "$fb21_bin/gbak.exe" -b -g -v -user SYSDBA -pas "$LEGACY_PW" "$DB_W" "$BACKUP_W"
  replay_pause 1
  mv -n "$DBDIR/BANCO.FDB" "$DBDIR/BKP_ORIGINAL_BANCO.FDB"             # 18
  replay_child "$fb21_bin/gbak.exe" -c -v -user SYSDBA -pas "$LEGACY_PW" "$BACKUP_W" "$DB_W"
  mv -n "$DBDIR/VG_BACKUP_FILE.FBK" "$DBDIR/BKP_ORIGINAL_VG_BACKUP_FILE.FBK"   # 20
  replay_command_file metadata_original.sql                            # 21
  replay_child "$APP/IBEScript.exe" Comando_metadata_original.sql       # 22
  rm -f "$APP/Comando_metadata_original.sql"
  [ -f "$APP/metadata_original.sql" ] || die "replay: no metadata_original.sql"
  replay_child "$fb21_bin/isql.exe" "127.0.0.1/3052:$DB_W" -u SYSDBA -p "$LEGACY_PW" \
    -i ScriptRemovendoIndices.sql; replay_pause 1                      # 24
  replay_command_file metadata_modificado.sql                          # 25
  replay_child "$APP/IBEScript.exe" Comando_metadata_modificado.sql     # 26
  rm -f "$APP/Comando_metadata_modificado.sql"
  [ -f "$APP/metadata_modificado.sql" ] || die "replay: no metadata_modificado.sql"
  if [ -f "$APP/ZuZudu.exe" ]; then                                    # 28
    replay_child "$APP/ZuZudu.exe" metadata_original.sql metadata_modificado.sql \
      ScriptRecriarIndices.sql
  else  # before ZuZudu.exe is built: the index lines that the second extraction lacks
    { comm -23 <(grep -E '^CREATE .*INDEX ' "$APP/metadata_original.sql" | sort) \
               <(grep -E '^CREATE .*INDEX ' "$APP/metadata_modificado.sql" | sort)
      echo "COMMIT;"; } >"$APP/ScriptRecriarIndices.sql"
  fi
  [ -f "$APP/ScriptRecriarIndices.sql" ] || die "replay: no ScriptRecriarIndices.sql"
  local script
  for script in ScriptCriacaoDomains.sql ScriptAlterandoTodosDominios.sql \
                ScriptRecriarIndices.sql; do                           # 30, 31, 32
    replay_child "$fb21_bin/isql.exe" "127.0.0.1/3052:$DB_W" -u SYSDBA -p "$LEGACY_PW" \
      -i "$script"; replay_pause 1
  done
  replay_child "$sc" stop FirebirdGuardianDefaultInstance              # 33
  replay_child "$sc" stop FirebirdGuardianFirebird_2_1; replay_pause 1
  replay_child "$sc" delete FirebirdGuardianDefaultInstance            # 35
  replay_child "$sc" delete FirebirdServerDefaultInstance              # 36
  replay_pause 1                                                       # 37
  replay_child "$fb21_bin/instsvc.exe" i -s -a -g -n Firebird_2_1; replay_pause 1
  replay_child "$sc" start FirebirdGuardianFirebird_2_1; replay_pause 1
  replay_child "$fb21_bin/gbak.exe" -b -g -v -user SYSDBA -pas "$LEGACY_PW" "$DB_W" "$BACKUP_W"
  mkdir -p "$FB30"                                                     # 41
  (cd "$FB30" && unzip -q -o "$APP/$PACKAGE_NAME")                     # 42
  rm -f "$FB30/firebird.conf"; cp "$APP/firebird.conf" "$FB30/firebird.conf"   # 43
  replay_child "$FB30/instsvc.exe" i -a -n Firebird_3                  # 44
  replay_pause 1                                                       # 45
  replay_child "$sc" start FirebirdServerFirebird_3                    # 46
  replay_child "$sc" stop FirebirdGuardianFirebird_2_1                 # 48
  replay_child "$sc" stop FirebirdGuardianDefaultInstance              # 49
  replay_cria_sysdba employee "$LEGACY_PW"                             # 50
  replay_child "$FB30/gbak.exe" -c -v -fix_fss_d ISO8859_1 -fix_fss_m ISO8859_1 \
    -user SYSDBA -pas "$LEGACY_PW" "$BACKUP_W" "$db_v3_w"              # 51
  replay_pause 1                                                       # 52
  replay_child "$sc" stop FirebirdServerFirebird_3                     # 53: ChangeDatabaseConf
  rm -f "$FB30/databases.conf"
  sed "s|###DATABASENAME###|\"${db_v3_w//\\/\\\\}\"|g; s/\r\?\$/\r/" "$APP/databases.conf" \
    | iconv -f UTF-8 -t CP1252 >"$FB30/databases.conf"
  replay_pause 1
  replay_child "$sc" start FirebirdServerFirebird_3; replay_pause 0.5
  replay_cria_sysdba "$db_v3_w" "$SYSDBA_PW"                           # 54
  replay_child "$FB30/isql.exe" "127.0.0.1/3053:$db_v3_w" -u SYSDBA -p "$SYSDBA_PW" \
    -i ScriptCriaProcedurePrivileges.sql                               # 55: BuildPrivileges
  local privileges="CREATE ROLE SUBADMIN; CREATE ROLE USERS;"
  privileges+=" CREATE USER VIRORODIRIVO PASSWORD '$ADMIN_PW' ACTIVE GRANT ADMIN ROLE;"
  privileges+=" CREATE USER VGSUBADMINSAUDE PASSWORD '$SUBADMIN_PW';"
  privileges+=" CREATE USER VGUSERSAUDE PASSWORD '$USER_PW';"
  privileges+=" GRANT RDB\$ADMIN TO VIRORODIRIVO; GRANT SUBADMIN TO VGSUBADMINSAUDE;"
  privileges+=" GRANT USERS TO VGUSERSAUDE;"
  privileges+=" EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('REVOKE', 'SUBADMIN');"
  privileges+=" EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('REVOKE', 'USERS');"
  privileges+=" EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'TABLES', 'SELECT', 'USERS', 'N');"
  privileges+=" EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'VIEWS', 'SELECT', 'USERS', 'N');"
  privileges+=" EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('GRANT', 'SUBADMIN', 'N');"
  privileges+=" ALTER CURRENT USER SET PASSWORD '$SYSDBA_PW';"
  printf '%s\r\n%s\r\n' "$privileges" \
    " UPDATE INFO_CLIENTE SET SCRIPT = 31, VERSAO_BANCO_RELEASE = 999; " >"$APP/__temp.dat"
  replay_child "$FB30/isql.exe" "127.0.0.1/3053:$db_v3_w" -u SYSDBA -p "$SYSDBA_PW" \
    -i "$APP_W\\__temp.dat"
  rm -f "$APP/__temp.dat"
  replay_child "$sc" start FirebirdGuardianFirebird_2_1                # 56
}
