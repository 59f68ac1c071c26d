#!/usr/bin/env bash
# Where the start-up's work lies: each program runs once under callgrind on a private Xvfb,
# from launch to its first paint (the plugin of bench/startup.sh ends it there), and the
# instructions spent in the start-up's cost centres are printed side by side, inclusive of
# what each calls. Instruction counts do not depend on the machine's load, unlike times.
# Usage: bench/startup_profile.sh [NAME=PROGRAM...]
#   (default: the one-label floor, the empty window and the calculator, from build-profile)
#   STARTUP_PROFILE_DIR=DIR keeps the callgrind files there for callgrind_annotate.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${STARTUP_ON_XVFB:-}" != 1 ]]; then
    scripts/ensure-packages.sh g++ cmake ninja-build libboost-dev libbenchmark-dev \
        qt6-base-dev fonts-dejavu-core fonts-liberation xvfb xauth valgrind
    # With debug information, so that inlined functions keep their names.
    cmake -S . -B build-profile -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVANTELO_BUILD_TESTS=OFF >/dev/null
    cmake --build build-profile --target vantelo label_window bare_window first_paint_plugin
    STARTUP_ON_XVFB=1 exec scripts/with-xvfb.sh "$0" "$@"
fi

export QT_PLUGIN_PATH=$PWD/build-profile/bench/plugins
export QT_QPA_GENERIC_PLUGINS=firstpaint
programs=("$@")
if ((${#programs[@]} == 0)); then
    programs=(label=build-profile/bench/label_window empty=build-profile/bench/bare_window
        vantelo=build-profile/ui/vantelo)
fi
dir=${STARTUP_PROFILE_DIR:-$(mktemp -d)}
mkdir -p "$dir"
[[ -n "${STARTUP_PROFILE_DIR:-}" ]] || trap 'rm -rf "$dir"' EXIT

# Label, then the functions whose inclusive cost it shows (an extended regular expression
# on callgrind_annotate's lines); the first match counts.
centres=(
    "loading and linking before main|rtld.c:_dl_start "
    "command line, before QApplication|vantelo::answerCommandLine\\("
    "QApplication constructor|QApplication::QApplication\\(int&"
    "Qt's translations|vantelo::installQtTranslations\\("
    "MainWindow constructor|vantelo::MainWindow::MainWindow\\("
    "  its controls|vantelo::MainWindow::createControls\\(\\)"
    "  its icon|vantelo::.*programIcon\\(\\)"
    "  Form_Load|vantelo::Form_Load\\("
    "    summary fit|vantelo::MainWindow::fitResultados\\(\\)"
    "    date text|vantelo::dateText\\("
    "show()|QWidget::show\\(\\) "
    "event loop to the first paint|QApplication::exec\\(\\)"
    "fontconfig's start-up|:FcInitLoadConfigAndFonts "
    "Qt's font database from fontconfig|QFontconfigDatabase::populateFontDatabase\\(\\)"
    "fallback families (fallbacksForFamily)|QFontconfigDatabase::fallbacksForFamily\\("
    "font engines (loadEngine)|QFontDatabasePrivate::loadEngine\\("
    "  their fontconfig match (setupFontEngine)|QFontconfigDatabase::setupFontEngine\\("
    "text shaping|QTextEngine::shapeText\\("
    "glyph loading (FreeType)|QFontEngineFT::loadGlyph\\(QFontEngineFT::QGlyphSet"
    "image plug-ins|QFactoryLoader::instance\\("
    "pointer shape (Xcursor)|XcursorLibraryLoadCursor"
)

names=()
for entry in "${programs[@]}"; do
    name=${entry%%=*}
    names+=("$name")
    valgrind --tool=callgrind --callgrind-out-file="$dir/$name.%p" "${entry#*=}" \
        >/dev/null 2>"$dir/$name.log" || true
    # A process that forks (D-Bus starting its session bus) leaves a second, smaller file.
    main=$(ls -S "$dir/$name".[0-9]* | head -n 1)
    callgrind_annotate --inclusive=yes --threshold=100 "$main" >"$dir/$name.txt" 2>/dev/null
done

printf '%-44s' "instructions to the first paint"
printf '%14s' "${names[@]}"
echo
printf '%-44s' "total"
for name in "${names[@]}"; do
    printf '%14s' "$(awk '/PROGRAM TOTALS/ { print $1; exit }' "$dir/$name.txt")"
done
echo
for centre in "${centres[@]}"; do
    printf '%-44s' "${centre%%|*}"
    for name in "${names[@]}"; do
        value=$(grep -E -m 1 "${centre#*|}" "$dir/$name.txt" | awk '{ print $1 }' || true)
        printf '%14s' "${value:-0}"
    done
    echo
done
echo "Instructions after the first paint (ending the process) are counted in the total."
