#!/usr/bin/env bash
# The git recipes of the README, each tried in a scratch repository: the textconv with roz list,
# roz diff as the external diff and as a difftool (each line after the file's path), and the
# pre-commit hook that checks the staged version of each .roz file through standard input.
#   git_recipes_test.sh ROZ README FIXTURES
set -euo pipefail
roz=$1
readme=$2
fixtures=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The README must show the recipe exactly as it is tried here.
documented() {
  grep -qxF -- "$1" "$readme" || fail "the README does not show: $1"
  printf '%s\n' "$1"
}
expect_in() { # text, wanted line
  grep -qxF -- "$2" <<<"$1" || fail "no line \"$2\" in:"$'\n'"$1"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" GIT_CONFIG_NOSYSTEM=1 GIT_PAGER=cat PAGER=cat
export GIT_AUTHOR_NAME=Autor GIT_AUTHOR_EMAIL=autor@example.org
export GIT_COMMITTER_NAME=Autor GIT_COMMITTER_EMAIL=autor@example.org
mkdir -p "$HOME" "$work/bin"
ln -s "$roz" "$work/bin/roz" # the modules are found beside the link's target
export PATH="$work/bin:$PATH"

repo="$work/rozklady"
git init -q "$repo"
cd "$repo"
sh -c "$(documented "echo '*.roz diff=roz' >> .gitattributes")"
cp "$fixtures/clean.roz" a.roz
cp "$fixtures/diff_old.roz" b.roz
git add .gitattributes a.roz b.roz
git commit -qm first
cp "$fixtures/diff_new.roz" b.roz
cp "$fixtures/conflicts.roz" a.roz
git commit -qam second

# textconv: the lists of trains compared line by line.
sh -c "$(documented "git config diff.roz.textconv 'roz list'")"
listed=$(git diff HEAD~1 -- b.roz)
expect_in "$listed" "-EIC"$'\t'"1235"$'\t\t'"9:55"$'\t'"10:00"$'\t'"1"$'\t'"5"$'\t'"10:05"$'\t'"10:20"$'\t'"Kraków Gł. - Gdynia (Żuławy; ładunek: węgiel)"
git config --unset diff.roz.textconv

# The external diff: every line of both files after its path.
sh -c "$(documented "git config diff.roz.command 'f() { roz diff --label \"\$1\" --label \"\$1\" \"\$2\" \"\$5\"; [ \$? -le 1 ]; }; f'")"
both=$(git diff HEAD~1)
expect_in "$both" "b.roz: EIC 1235: odj.: 10:05 → 10:07"
expect_in "$both" "b.roz: ROJ 80: dodany (pozycja 7)"
grep -q '^a\.roz: ' <<<"$both" || fail "a.roz not named in:"$'\n'"$both"
# A deleted file is compared with /dev/null and named by its path.
git rm -q a.roz
deleted=$(git diff --cached)
grep -q '^a\.roz: .*usunięty' <<<"$deleted" || fail "deleted a.roz not named in:"$'\n'"$deleted"
git reset -q --hard

# The difftool.
sh -c "$(documented "git config difftool.roz.cmd 'roz diff --label \"\$MERGED\" --label \"\$MERGED\" \"\$LOCAL\" \"\$REMOTE\"; [ \$? -le 1 ]'")"
tool=$(git difftool --tool=roz --no-prompt HEAD~1 -- b.roz)
expect_in "$tool" "b.roz: rok: 2014 → 2015"

# The pre-commit hook: the staged version is checked, whatever the working copy holds.
hook=.git/hooks/pre-commit
{
  documented '#!/bin/sh'
  documented "git diff --cached --name-only -z --diff-filter=d -- '*.roz' |"
  documented "  xargs -0 -r -n 1 sh -c 'git cat-file blob \":\$1\" | roz check --label \"\$1\" -' roz-check"
} >"$hook"
chmod +x "$hook"
mkdir -p "stacja z odstępem"
staged="stacja z odstępem/c.roz"
cp "$fixtures/warnings.roz" "$staged"
git add "$staged"
cp "$fixtures/clean.roz" "$staged" # not staged
if refused=$(git commit -qm warnings 2>&1); then fail "a commit with warnings went through"; fi
expect_in "$refused" "$staged: Brak uporządkowania według godzin przyjazdu i odjazdu"
git add "$staged"
git commit -qm clean || fail "a clean commit was refused"
cp "$fixtures/bad_integer.roz" d.roz
git add d.roz
if refused=$(git commit -qm broken 2>&1); then fail "a broken file was committed"; fi
expect_in "$refused" "d.roz:3: 'x' is not a valid integer value."
# Deleting a file is no reason to refuse.
git reset -q d.roz
git rm -q b.roz
git commit -qm removed || fail "a deletion was refused"
echo "git recipes: all passed"
