# Sourced by the tests that seed the fixture's server with deals of their own: a work folder, the
# fixture's deals seeded back on exit, `fail`, and the server's address and application id.
# Needs $root (the source tree) and $state (the fixture's state folder).
work=$(mktemp -d)
restore() {
  bash "$root/scripts/server.sh" seed --from "$state/fixture.jsonl" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap restore EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
base=$(head -n1 "$state/address")
app_id=$(head -n1 "$root/server/app-id.txt")
