#!/bin/sh
# Dates a horoscope feed today: the text of its <DATE> element becomes today's date as the
# program reads it (month/day/year, United States style, e.g. 8/4/2026), in the server's
# local time; everything else stays byte for byte. The file is replaced whole, so a web
# server never serves half of it. Run it daily just after midnight, from cron or a systemd
# timer (the README shows both):
#   refresh-horoscope.sh /srv/lumo-deskly/Deskly/horoscpe.xml
set -eu
file=${1:?usage: refresh-horoscope.sh <horoscpe.xml>}
[ -f "$file" ] || { echo "refresh-horoscope.sh: $file is not a file" >&2; exit 1; }
grep -q '<DATE>[^<]*</DATE>' "$file" || { echo "refresh-horoscope.sh: no <DATE> element in $file" >&2; exit 1; }
today=$(date +%-m/%-d/%Y)
tmp=$(mktemp "$file.XXXXXX")
trap 'rm -f "$tmp"' EXIT
sed "s|<DATE>[^<]*</DATE>|<DATE>$today</DATE>|" "$file" > "$tmp"
chmod --reference="$file" "$tmp"
mv "$tmp" "$file"
trap - EXIT
