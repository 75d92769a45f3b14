# Shared by the scripts: section headers and installing missing Debian packages.

section() {
  printf '\n==== %s ====\n' "$*"
}

# Installs the named Debian packages that are not installed yet, with one
# `apt-get update` before the first install.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    return 0
  fi
  section "Installing Debian packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Another install may hold dpkg's lock: wait for it rather than fail.
  local wait=(-o DPkg::Lock::Timeout=600)
  "${sudo[@]}" apt-get "${wait[@]}" update
  "${sudo[@]}" apt-get "${wait[@]}" install -y "${missing[@]}" </dev/null
}

# Whether a rustup toolchain is installed.
has_toolchain() {
  command -v rustup >/dev/null 2>&1 && rustup toolchain list | grep -q "^$1"
}

# The folder into which Debian's librust-*-dev packages unpack their crates.
debian_crate_dir() {
  dpkg -L librust-cc-dev | grep -m1 '/cargo/registry$'
}

# A cargo home that takes crates from Debian's packages only: `cc` (which the
# derive's build script uses on Windows hosts, and which cargo resolves on
# every host) and the test workspace's trybuild. Made in a temporary folder,
# never in the repository.
make_offline_cargo_home() {
  local home="$1"
  mkdir -p "$home"
  cat >"$home/config.toml" <<CONFIG
[source.crates-io]
replace-with = "debian-packages"

[source.debian-packages]
directory = "$(debian_crate_dir)"

[net]
offline = true
CONFIG
}
