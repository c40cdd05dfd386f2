#!/usr/bin/env bash
# Makes (once) the Wine prefix the tests run in: unmanaged windows, so hiding a
# window does not stall for two seconds without a window manager; Wine's own
# fonts, so dialog units match Windows; ICC profiles in the colour folder. With "shipped"
# as the second argument the prefix has no Debug.ini: the module logs nothing, as installed.
set -euo pipefail
prefix=$1
logging=${2:-tests}
stamp="$prefix/.lumbra-ready"
[ -f "$stamp" ] && exit 0
mkdir -p "$prefix"
export WINEPREFIX="$prefix"
wineboot -i >/dev/null 2>&1 || true
wineserver -w
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
fonts="$prefix/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$fonts/" 2>/dev/null || true
color="$prefix/drive_c/windows/system32/spool/drivers/color"
mkdir -p "$color"
cp /usr/share/color/icc/*.icc "$color/" 2>/dev/null || true
# The module's "UI" log goes to the debugger in every test process (cheap, and a test can
# catch it in-process); tests that need other logging use their own Debug.ini.
for local in "$prefix"/drive_c/users/*/AppData/Local; do
    case "$local" in */Public/*) continue ;; esac
    [ "$logging" = shipped ] && continue
    mkdir -p "$local/Ferrovan"
    printf '[Modules]\r\nUI=1\r\n' > "$local/Ferrovan/Debug.ini"
done
wineserver -w
touch "$stamp"
