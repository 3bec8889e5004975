# package.sh - what the two packages of ./build.sh share (sourced by
# scripts/make-release.sh and scripts/make-kit.sh): the versions, the readme
# made from its template, and the reproducible zip. The functions' own
# variables begin with an underscore.

# The facts the host build writes from the headers that set them
# (scripts/frame_facts.py reads them; GAUGE_FRAME_FACTS names another file).
facts() {
    /usr/bin/python3 "$root/scripts/frame_facts.py" "$@"
}
# The one time stamp of every entry, unless SOURCE_DATE_EPOCH gives another.
release_date="2026-12-21 00:00:00"

# version_of RELEASE|<VERSION>: the release's, or a gauge's by the <VERSION> of its
# line in scripts/gauge-libraries.txt.
version_of() {
    facts value versions "$1" || exit 2
}

# make_readme <template> <out> [sed expressions]: placeholders filled in,
# every line checked (printable ASCII, at most 78 columns, nothing left
# unfilled), then ended CR LF.
make_readme() {
    _readme_in=$1
    _readme_out=$2
    shift 2
    sed "$@" "$_readme_in" >"$_readme_out.lf"
    if LC_ALL=C grep -n '@[A-Z_]*@' "$_readme_out.lf" >&2; then
        echo "$(basename "$0"): $_readme_in: placeholder left unfilled" >&2
        exit 2
    fi
    if LC_ALL=C grep -n '[^ -~]' "$_readme_out.lf" >&2; then
        echo "$(basename "$0"): $_readme_in: characters other than printable ASCII" >&2
        exit 2
    fi
    if ! LC_ALL=C awk 'length($0) > 78 { printf "%d: %d columns\n", NR, length($0); bad = 1 }
                       END { exit bad }' "$_readme_out.lf" >&2; then
        echo "$(basename "$0"): $_readme_in: lines longer than 78 columns" >&2
        exit 2
    fi
    sed 's/$/\r/' "$_readme_out.lf" >"$_readme_out"
    rm -f "$_readme_out.lf"
}

# gauge_sections <out.sed>: a sed script that puts the sections about the
# gauges (docs/gauges/), which both readmes hold, in place of the lines
# @GAUGES_WHAT@ and @GAUGES_USE@.
gauge_sections() {
    for _section in GAUGES_WHAT:what_they_are GAUGES_USE:using_the_radar_altimeter; do
        printf '/^@%s@$/{\nr %s\nd\n}\n' "${_section%%:*}" \
            "$root/docs/gauges/${_section#*:}.txt"
    done >"$1"
}

# add_licence_files <folder> <notices part>...: license.txt, the project's
# licence, and notices.txt, the notices of the parts of others that the
# package's files are made with (docs/notices/), both in the readme's form.
add_licence_files() {
    _licence_folder=$1
    shift
    make_readme "$root/LICENSE" "$_licence_folder/license.txt" -e ''
    _notices_in=$_licence_folder/notices.in
    cat "$root/docs/notices/heading.txt" >"$_notices_in"
    for _notices_part in "$@"; do
        printf '\n' >>"$_notices_in"
        cat "$root/docs/notices/$_notices_part" >>"$_notices_in"
    done
    make_readme "$_notices_in" "$_licence_folder/notices.txt" -e ''
    rm -f "$_notices_in"
}

# pack_zip <folder> <zip file (an absolute path)> <entries...>: the entries of the folder, in
# the order given, each with the same time stamp and mode. -X: no extra
# fields (times, uid/gid); -D: no folder entries; -9: one fixed level.
pack_zip() {
    _zip_folder=$1
    _zip_file=$2
    shift 2
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        _zip_stamp="@$SOURCE_DATE_EPOCH"
    else
        _zip_stamp=$release_date
    fi
    for _zip_entry in "$@"; do
        chmod 644 "$_zip_folder/$_zip_entry"
        TZ=UTC touch -d "$_zip_stamp" "$_zip_folder/$_zip_entry"
    done
    rm -f "$_zip_file"
    (cd "$_zip_folder" && TZ=UTC zip -q -X -D -9 "$_zip_file" "$@")
}
