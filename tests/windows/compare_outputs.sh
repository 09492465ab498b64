#!/usr/bin/env bash
# Runs every command of the tool over every example twice, with the Linux tool and with the
# Windows one (under wine), each in a copy of the inputs, and compares what they did byte for
# byte: exit status, standard output, standard error and every file written. Set aside: the
# times a run reports (its seconds, the log's date, the time an ORVA 3.1 header carries), the
# full paths given in each system's form (Z:\tmp\... under wine), the help's lines on
# `data --to` (no .sav or .dta on Windows), and kind 4 (forms), whose layout depends on the
# fonts each system measures with. The .fmf the preview draws is the Linux tool's.
#   compare_outputs.sh LINUX_CLI WINDOWS_CLI EXAMPLES_DIR WORK_DIR
set -uo pipefail
linux=$1 windows=$2 examples=$3 work=$4
rm -rf "$work"
mkdir -p "$work/inputs"
cp "$examples"/* "$work/inputs/"
# Inputs of the commands that read a Travo dictionary or forms file: the Linux tool's.
(cd "$work/inputs" && "$linux" convert --quiet household.ddw household.dcf &&
  "$linux" convert --quiet --kind vesk-forms household-vesk.dic household-vesk.fmf) >/dev/null ||
  { echo "the Linux tool could not make the inputs"; exit 1; }

# What differs between two runs of one tool, made the same on both sides.
set_aside() {
  local dir=$1
  # How long a run took ("in 0.05 s", "; 0.03 s"), the log's dates, and full paths in the
  # Windows form (Z:\tmp\... under wine) as the Linux ones.
  find "$dir" -maxdepth 1 -type f \( -name '.std*' -o -name '*.log' \) -print0 |
    xargs -0 -r perl -pi -e '
      s/^date: .*/date: (masked)/;
      s/\b\d+\.\d\d s\b/N.NN s/g;
      s{\bZ:((?:\\{1,2}[^\s:\\"]+)+)}{ (my $path = $1) =~ s{\\{1,2}}{/}g; $path }ge'
  # The data command's --to in the help: no sav and dta on Windows, by design.
  perl -0777 -pi -e "s/^  --to FORMAT +the tables' format:.*\n(?: {22}.*\n)*/  --to FORMAT (set aside)\n/m" "$dir/.stdout"
  # The date and time an ORVA 3.1 header carries.
  find "$dir" -type f -iname '*.dd' -not -path "$dir/in/*" -print0 |
    xargs -0 -r perl -0777 -pi -e 's{\d\d/\d\d/\d\d}{MM/DD/YY}; s{\d\d:\d\d:\d\d}{HH:MM:SS}'
}

failures=0 runs=0
# run NAME ARGUMENTS...: each tool in the same folder, work/run/NAME with the inputs in
# in/, which is then kept as work/linux/NAME and work/windows/NAME.
run() {
  local name=$1 side tool dir=$work/run/$1
  shift
  for side in linux windows; do
    tool=$linux
    [ "$side" = windows ] && tool=$windows
    mkdir -p "$dir" "$work/$side"
    cp -r "$work/inputs" "$dir/in"
    (cd "$dir" && "$tool" "$@" </dev/null >.stdout 2>.stderr; echo $? >.status)
    set_aside "$dir"
    mv "$dir" "$work/$side/$name"
  done
  runs=$((runs + 1))
  if ! diff -r "$work/linux/$name" "$work/windows/$name" >"$work/$name.diff" 2>&1; then
    failures=$((failures + 1))
    echo "DIFFERENT: $name ($*)"
    head -40 "$work/$name.diff"
    echo
  fi
}

for dict in household.ddw household-orva31.dd household-vesk.dic household.dcf; do
  run "inspect-$dict" inspect "in/$dict"
  run "inspect-json-$dict" inspect --json "in/$dict"
  run "export-ddi-$dict" export --to ddi "in/$dict" -o export.xml
  run "export-spss-$dict" export --to spss "in/$dict" -o export.sps
  run "export-r-$dict" export --to r "in/$dict" -o export.R
done
run inspect-fmf inspect in/household-vesk.fmf
run convert-orva41 convert in/household.ddw household.dcf
run convert-orva31 convert in/household-orva31.dd household.dcf
run convert-vesk convert in/household-vesk.dic household.dcf
run convert-to-orva31 convert in/household.dcf household.dd
run convert-replace convert --yes in/household.ddw in/household.dcf
run convert-refused convert in/household.ddw in/household.dcf
run convert-folder convert --log convert.log -o out in
run convert-missing convert in/nothing.ddw nothing.dcf
run compare compare in/household.ddw in/household-orva31.dd
run compare-json compare --json in/household.ddw in/household-vesk.dic
run data-orva41 data --to csv in/household.ddw in/household.dat -d csv
run data-orva31 data in/household-orva31.dd in/household.dat -d csv
run data-vesk data in/household-vesk.dic in/household-vesk.dat -d csv
run preview preview in/household-vesk.fmf -d preview
run vesk-report vesk-report in/household-vesk.dic -o report.txt
run vesk-report-stdout vesk-report in/household-vesk.dic
run vesk-html vesk-html in/household-vesk.dic -d pages
run vesk-data vesk-data in/household-vesk.dic in/household-vesk.dat -d csv
run help --help
run version --version
run usage-error convert
for command in convert inspect compare data export preview vesk-report vesk-html vesk-data; do
  run "help-$command" "$command" --help
done

echo "$runs commands, $failures with different outputs"
[ "$failures" -eq 0 ]
