#!/bin/sh
# Runs a Windows program under Wine, quietly. The cross-build uses it as its emulator.
# WINEPREFIX, when set, chooses the Wine prefix; otherwise one below the system's temporary
# folder, shared by the runs of this user, is created on first use.
: "${WINEPREFIX:=${TMPDIR:-/tmp}/vrak-wine-$(id -u)}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
