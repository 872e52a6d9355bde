#!/usr/bin/env bash
# roz's bash completion: commands, each command's options, .roz files (and folders) where a
# timetable is asked for, any file for resave's output, nothing for a route definition.
#   completion_test.sh COMPLETION_FILE
set -uo pipefail
source /usr/share/bash-completion/bash_completion || { echo "FAIL: bash-completion is missing"; exit 1; }
source "$1"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch plan.roz STARY.ROZ notatki.txt wykres.pdf tory.png
mkdir katalog

failed=0
passed=0
expect() { # the command line typed so far (completion at its end), the expected words
  local line=$1 expected=$2
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _roz roz "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')
  if [[ $got == "$expected" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: '$line' gave '$got', expected '$expected'"
  fi
}

expect "roz " "--help --version -V chart check conflicts diff list resave tracks"
expect "roz ch" "chart check"
expect "roz co" "conflicts"
expect "roz diff stary.roz " "STARY.ROZ katalog plan.roz"
expect "roz check -" "--format --help --label --route --unsorted"
expect "roz chart --s" "--segments"
expect "roz list -" "--format --help --label"
expect "roz check " "STARY.ROZ katalog plan.roz"
expect "roz check plan.roz p" "plan.roz"
expect "roz check --route " ""
expect "roz chart -o " "katalog"
expect "roz chart --format pdf -o " "katalog wykres.pdf"
expect "roz tracks -o " "katalog tory.png"
expect "roz chart --format " "bmp pdf png svg"
expect "roz tracks --format " "bmp json pdf png svg tekst"
expect "roz check --format " "json tekst"
expect "roz check --label " ""
expect "roz tracks --pages " "a3 a4 jedna"
expect "roz chart -" "--format --help --label --pages --route --segments -o"
expect "roz tracks -" "--format --help --label --pages -o"
expect "roz conflicts -" "--format --help --label --route --unsorted"
expect "roz conflicts " "STARY.ROZ katalog plan.roz"
expect "roz resave " "STARY.ROZ katalog plan.roz"
expect "roz resave plan.roz " "STARY.ROZ katalog notatki.txt plan.roz tory.png wykres.pdf"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
