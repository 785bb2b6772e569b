# Development aid, sourced by run.sh --replay: runs option 4's child processes in the order of
# the wizard's step table, with the wizard's command lines, through the stand-ins under Wine,
# and writes the files the wizard writes (Comando_*, __temp1.dat, __temp.dat, databases.conf).
# It proves the stand-ins, the relay, the sample site and the servers without Updater.exe.
#
# The command lines come from tests/data/step_commands.txt, the table that the unit tests and
# the Wine tests read too; replay_step adds what the wizard does around them at each step.
# shellcheck shell=bash

REPLAY_STEP_COMMANDS=$(dirname "${BASH_SOURCE[0]}")/../data/step_commands.txt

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

# The IBEBlock command file of the metadata extraction: its fragments, each followed by four
# blanks, on one line.
replay_command_file() {  # OUTPUT_NAME
  local output=$1 pad="    "
  local line="execute ibeblock${pad}as${pad}begin${pad}cbb = 'execute ibeblock (${pad}"
  line+="LogLine variant) as${pad}begin${pad}ibec_progress(LogLine);${pad}end';${pad}"
  line+="DB = ibec_CreateConnection(__ctInterBase,${pad}'DBName=\"127.0.0.1/3052:\"${DB_W}\"\";${pad}"
  line+="ClientLib=\"${ROOT_W}\\Firebird_2_1\\bin\\fbclient.dll\";${pad}"
  line+="User=SYSDBA; Password=${LEGACY_PW}; Names=NONE; SqlDialect=3');${pad}try${pad}"
  line+="ibec_ExtractMetadata(DB, '${APP_W}\\${output}',${pad}'SeparateComputedBy;${pad}"
  line+="ExcludeIBE;${pad}ExcludeTMP;${pad}DateFormat=YYYY-MM-DD;${pad}"
  line+="DateTimeFormat=YYYY-MM-DD HH:NN:SS;${pad}DataTables=NONE',${pad}cbb);${pad}finally${pad}"
  line+="ibec_CloseConnection(DB);${pad}end;${pad}end;${pad}"
  replay_write_ansi "$APP/Comando_$output" "$line"
}

# --- The table's command lines -----------------------------------------------------------------

# The command lines of the step under way, with this site's values, and how many have run.
REPLAY_STEP=0
REPLAY_LINES=()
REPLAY_NEXT=0

# replay_steps OPTION: the steps the table lists for the option on a site without Firebird 1.5,
# in order.
replay_steps() {
  local step options command numbers condition last=0
  [ -f "$REPLAY_STEP_COMMANDS" ] || die "replay: no step table $REPLAY_STEP_COMMANDS"
  while IFS='|' read -r step options command; do
    if [[ -z $step || $step == '#'* ]]; then continue; fi
    [[ $step =~ ^[0-9]+$ ]] || die "replay: $REPLAY_STEP_COMMANDS: not a step: $step|$options|$command"
    read -r numbers condition <<<"$options"
    [[ $numbers =~ ^[1-4](,[1-4])*$ && ( -z $condition || $condition == 'if Firebird_1_5' ) ]] ||
      die "replay: $REPLAY_STEP_COMMANDS: not a list of options in step $step: $options"
    [[ $step -ne $last && ,$numbers, == *",$1,"* && -z $condition ]] || continue
    echo "$step"
    last=$step
  done <"$REPLAY_STEP_COMMANDS"
}

# replay_load STEP: reads the step's command lines from the table.
replay_load() {
  local step options command unknown name
  [ -f "$REPLAY_STEP_COMMANDS" ] || die "replay: no step table $REPLAY_STEP_COMMANDS"
  REPLAY_STEP=$1 REPLAY_LINES=() REPLAY_NEXT=0
  while IFS='|' read -r step options command; do
    if [[ -z $step || $step == '#'* ]]; then continue; fi
    [[ $step =~ ^[0-9]+$ ]] || die "replay: $REPLAY_STEP_COMMANDS: not a step: $step|$options|$command"
    [ "$step" -eq "$REPLAY_STEP" ] && [ -n "$command" ] || continue
    unknown=$command
    for name in ROOT DB APP LEGACY SYSDBA FSS; do unknown=${unknown//\{$name\}/}; done
    [[ $unknown != *'{'* ]] || die "replay: unknown placeholder in step $step: $command"
    command=${command//\{ROOT\}/$ROOT_W}
    command=${command//\{DB\}/$DBDIR_W}
    command=${command//\{APP\}/$APP_W}
    command=${command//\{LEGACY\}/$LEGACY_PW}
    command=${command//\{SYSDBA\}/$SYSDBA_PW}
    # The sample's texts have no accents: the switches that change nothing for them.
    command=${command//\{FSS\}/ -fix_fss_d ISO8859_1 -fix_fss_m ISO8859_1}
    REPLAY_LINES+=("$command")
  done <"$REPLAY_STEP_COMMANDS"
}

# replay_words LINE: sets REPLAY_WORDS to the words a child's C runtime makes of the command
# line: split at blanks, where a stretch between double quotes stays whole and loses its quotes
# (127.0.0.1/3052:"Z:\Dados\BANCO.FDB" is one word). A backslash is an ordinary character: a
# line with a backslash before a double quote, which the C runtime would read as an escape, is
# refused.
replay_words() {
  local line=$1 word="" in_word=0 quoted=0 c i
  [[ $line != *'\"'* ]] || die "replay: a backslash before a double quote: $line"
  REPLAY_WORDS=()
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [ "$c" = '"' ]; then
      quoted=$((1 - quoted)) in_word=1
    elif [[ $c == [[:blank:]] ]] && [ "$quoted" -eq 0 ]; then
      if [ "$in_word" -eq 1 ]; then REPLAY_WORDS+=("$word"); fi
      word="" in_word=0
    else
      word+=$c in_word=1
    fi
  done
  [ "$quoted" -eq 0 ] || die "replay: a double quote left open: $line"
  if [ "$in_word" -eq 1 ]; then REPLAY_WORDS+=("$word"); fi
}

# replay_program WORD: sets REPLAY_PROGRAM to the Linux path of the program a command line names:
# a bare name is the one in the program folder (searched first), a Z: path the file Wine maps
# it to.
replay_program() {
  case $1 in
    Z:\\*) REPLAY_PROGRAM=${1#Z:} REPLAY_PROGRAM=${REPLAY_PROGRAM//\\//} ;;
    *\\* | *:*) die "replay: a program outside the site: $1" ;;
    *) REPLAY_PROGRAM=$APP/$1 ;;
  esac
}

# Starts the step's next command line.
replay_command() {
  [ "$REPLAY_NEXT" -lt "${#REPLAY_LINES[@]}" ] ||
    die "replay: step $REPLAY_STEP starts more children than the table lists"
  replay_words "${REPLAY_LINES[REPLAY_NEXT]}"
  REPLAY_NEXT=$((REPLAY_NEXT + 1))
  replay_program "${REPLAY_WORDS[0]}"
  replay_child "$REPLAY_PROGRAM" "${REPLAY_WORDS[@]:1}"
}

# Starts the step's remaining command lines, in order.
replay_commands() {
  while [ "$REPLAY_NEXT" -lt "${#REPLAY_LINES[@]}" ]; do replay_command; done
}

# Passes over the step's next command line without starting it (something else does its work).
replay_skip() {
  [ "$REPLAY_NEXT" -lt "${#REPLAY_LINES[@]}" ] ||
    die "replay: step $REPLAY_STEP has no command line to pass over"
  REPLAY_NEXT=$((REPLAY_NEXT + 1))
}

# --- Option 4 ----------------------------------------------------------------------------------

# The SYSDBA creation: its script, written before the table's isql line and deleted after it.
replay_cria_sysdba() {  # PASSWORD
  replay_write_ansi "$APP/__temp1.dat" "create user SYSDBA password '$1';"
  replay_command
  rm -f "$APP/__temp1.dat"
}

# The privileges line of __temp.dat, and the update of option 4 on a line of its own.
replay_privileges_file() {
  local privileges="CREATE ROLE SUBADMIN; CREATE ROLE USERS;"
  privileges+=" CREATE USER VIRORODIRIVO    PASSWORD '$ADMIN_PW' ACTIVE GRANT ADMIN ROLE;"
  privileges+=" CREATE USER VGSUBADMINSAUDE PASSWORD '$SUBADMIN_PW';"
  privileges+=" CREATE USER VGUSERSAUDE     PASSWORD '$USER_PW';"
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
}

# replay_step STEP: the step as the wizard runs it: the table's command lines in their order,
# with the step's file operations, checks and pauses around them.
replay_step() {
  case $1 in
    13) replay_commands; replay_pause 1.5 ;;
    15 | 17 | 24 | 30 | 31 | 32 | 34 | 37 | 38 | 39 | 45 | 52) replay_commands; replay_pause 1 ;;
    18) mv -n "$DBDIR/BANCO.FDB" "$DBDIR/BKP_ORIGINAL_BANCO.FDB" ;;
    20) mv -n "$DBDIR/VG_BACKUP_FILE.FBK" "$DBDIR/BKP_ORIGINAL_VG_BACKUP_FILE.FBK" ;;
    21) replay_command_file metadata_original.sql ;;
    22) replay_commands; rm -f "$APP/Comando_metadata_original.sql" ;;
    23) [ -f "$APP/metadata_original.sql" ] || die "replay: no metadata_original.sql" ;;
    25) replay_command_file metadata_modificado.sql ;;
    26) replay_commands; rm -f "$APP/Comando_metadata_modificado.sql" ;;
    27) [ -f "$APP/metadata_modificado.sql" ] || die "replay: no metadata_modificado.sql" ;;
    28)
      if [ -f "$APP/ZuZudu.exe" ]; then
        replay_commands
      else  # before ZuZudu.exe is built: the index lines that the second extraction lacks
        replay_skip
        { comm -23 <(grep -E '^CREATE .*INDEX ' "$APP/metadata_original.sql" | sort) \
                   <(grep -E '^CREATE .*INDEX ' "$APP/metadata_modificado.sql" | sort)
          echo "COMMIT;"; } >"$APP/ScriptRecriarIndices.sql"
      fi ;;
    29) [ -f "$APP/ScriptRecriarIndices.sql" ] || die "replay: no ScriptRecriarIndices.sql" ;;
    41) mkdir -p "$FB30" ;;
    42) (cd "$FB30" && unzip -q -o "$APP/$PACKAGE_NAME") ;;
    43) rm -f "$FB30/firebird.conf"; cp "$APP/firebird.conf" "$FB30/firebird.conf" ;;
    50) replay_cria_sysdba "$LEGACY_PW" ;;
    53)  # ChangeDatabaseConf: the Firebird 3 server stopped while its databases.conf changes
      replay_command
      rm -f "$FB30/databases.conf"
      sed "s|###DATABASENAME###|\"${DB_V3_W//\\/\\\\}\"|g; s/\r\?\$/\r/" "$APP/databases.conf" \
        | iconv -f UTF-8 -t CP1252 >"$FB30/databases.conf"
      replay_pause 1
      replay_command
      replay_pause 0.5 ;;
    54) replay_cria_sysdba "$SYSDBA_PW" ;;
    55)  # BuildPrivileges: the procedures' script, then the roles, users and privileges
      replay_command
      replay_privileges_file
      replay_command
      rm -f "$APP/__temp.dat" ;;
    *) replay_commands ;;
  esac
}

# Option 4 on a site without Firebird 1.5: the steps the table lists for option 4, those of
# Firebird 1.5 aside. Those that only write the console and the log or look for Firebird 1.5
# (1 to 3, 9, 57) have nothing to replay.
replay_option4() {
  local step steps
  FB30="$INSTALL/Firebird_3_0"
  DB_V3_W="${DBDIR_W}\\V3_BANCO.FDB"
  steps=$(replay_steps 4) || die "replay: no steps of option 4 from $REPLAY_STEP_COMMANDS"
  for step in $steps; do
    replay_load "$step"
    replay_step "$step"
    [ "$REPLAY_NEXT" -eq "${#REPLAY_LINES[@]}" ] ||
      die "replay: step $step leaves command lines of the table unrun: ${REPLAY_LINES[*]:REPLAY_NEXT}"
  done
}
