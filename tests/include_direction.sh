#!/usr/bin/env bash
# Checks that every #include of the source folders points down the house or sideways within a
# folder, never up. The table below is the whole rule: a folder may include its own files and
# those of the folders listed after it. A lower floor that must reach up takes a hook (a function
# pointer in a table or in the machine state) instead of an include.
#
# Usage: include_direction.sh ROOT      checks the tree at ROOT; exit 1 and one line per fault.
#        include_direction.sh --self-test  also shows that an upward include is caught.
set -u

# Floors from the top down. functions/, files/ and help/ stand beside exec/, files/ the lowest of
# them (functions/ and help/ may use its names and atomic writes). ems/, the expanded-memory store
# under the arrays, sits just below exec/.
allowed() {
  case $1 in
    shell)     echo "commands functions files ems help exec numbers text machine platform" ;;
    commands)  echo "functions files ems help exec numbers text machine platform" ;;
    functions) echo "files exec ems numbers text machine platform" ;;
    help)      echo "files exec ems numbers text machine platform" ;;
    files)     echo "exec ems numbers text machine platform" ;;
    exec)      echo "ems numbers text machine platform" ;;
    ems)       echo "numbers text machine platform" ;;
    numbers)   echo "text machine platform" ;;
    text)      echo "machine platform" ;;
    machine)   echo "platform" ;;
    platform)  echo "" ;;
    *)         return 1 ;;
  esac
}
readonly kFolders="shell commands functions help files exec ems numbers text machine platform"

# Prints one line per include that crosses folders against the table; returns 1 if any.
check_tree() {
  local root=$1 faults=0 folder file line target
  for folder in $kFolders; do
    [ -d "$root/$folder" ] || continue
    while IFS= read -r -d '' file; do
      while IFS= read -r line; do
        target=${line#*\"}
        target=${target%%/*}
        [ "$target" = "$folder" ] && continue
        allowed "$target" > /dev/null || continue  # system or test header
        case " $(allowed "$folder") " in
          *" $target "*) ;;
          *) echo "${file#"$root"/}: includes ${line#*\"} (up from $folder/ to $target/)"; faults=1 ;;
        esac
      done < <(grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/[^"]*' "$file")
    done < <(find "$root/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
  done
  return $faults
}

if [ "${1:-}" = "--self-test" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/numbers" "$scratch/exec"
  printf '#include "numbers/value.h"\n#include <vector>\n' > "$scratch/exec/fine.cpp"
  printf '#include "exec/variables.h"\n' > "$scratch/numbers/upward.cpp"
  report=$(check_tree "$scratch")
  if [ $? -eq 0 ] || [ "$report" != 'numbers/upward.cpp: includes exec/variables.h (up from numbers/ to exec/)' ]; then
    echo "the check missed an upward include or reported a wrong one: $report" >&2
    exit 1
  fi
  shift
fi
check_tree "${1:-$(dirname "$0")/..}"
