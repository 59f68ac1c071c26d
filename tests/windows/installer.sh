# What the installer's checks share; sourced by them after checks.sh. They run in order
# (tests/windows/CMakeLists.txt ties them with fixtures), each from the state the one
# before left: the prefix as it was before the first install is in $work, and the
# installer of a lower version that msi_install_lower makes.
# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154 # what the checks use; checks.sh sets dist, work, logs, wine

installed_dir="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Vantelo"
deployed_dir="$(dirname "$dist")/../deploy/Vantelo"
prefix_before=$work/prefix-before-installs.txt
lower_msi=$work/lower.msi

prefix_files() {
    (cd "$WINEPREFIX" && find drive_c -path drive_c/windows -prune -o -print | sort)
}
registry() { cat "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg"; }
# What the prefix holds now and did not before the first install. Windows Installer keeps
# its own folder in the profile, where a Windows profile has it from the start.
prefix_added() {
    prefix_files | comm -13 "$prefix_before" - | grep -v '/AppData/Roaming/Microsoft/Installer$' || true
}

# expect_nothing_left STEP: no file, folder, shortcut or registry entry of the program.
expect_nothing_left() {
    local left
    left=$(prefix_added)
    [[ -z "$left" ]] || fail "$1 left files, folders or shortcuts: $left"
    if registry | grep -i -q 'vantelo'; then
        fail "$1 left registry entries: $(registry | grep -i vantelo | head -5)"
    fi
}

installed_list() { "$wine" uninstaller --list 2>/dev/null | tr -d '\r' | grep -i vantelo || true; }
product_code() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p'; }
# expect_installed STEP PACKAGE: the installed programs hold one Vantelo, the package's.
expect_installed() {
    local list
    list=$(installed_list)
    echo "$1; installed programs:"
    sed 's/^/  /' <<<"${list:-(none)}"
    [[ $(grep -c . <<<"$list") -eq 1 && "$list" == "$(product_code "$2")|||Vantelo" ]] ||
        fail "$1: the installed programs are not one Vantelo of $(basename "$2")"
}

# msi OPTION PACKAGE: msiexec without a window, waited for to its end.
msi() {
    local status=0
    "$wine" msiexec "$1" "$(winepath_of "$2")" /qn >>"$logs/msiexec.log" 2>&1 || status=$?
    "$VANTELO_WINESERVER" -w
    return "$status"
}

lose_files() { rm -f "$installed_dir/vantelo.exe" "$installed_dir/licencas/GPL-3.0.txt"; }
lost_files_back() { [[ -f "$installed_dir/vantelo.exe" && -f "$installed_dir/licencas/GPL-3.0.txt" ]]; }
