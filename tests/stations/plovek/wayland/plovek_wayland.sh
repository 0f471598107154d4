#!/usr/bin/env bash
# The wedge on a real Wayland desktop: a headless GNOME compositor (mutter) with
# Xwayland, a session bus of the test's own with the desktop portal and its GNOME back
# end, the reader emulator on COM1, and Plovek typing into foot (a native Wayland
# terminal) and xterm (an Xwayland one). The portal's consent dialog is answered as its
# operator would: clicked with xdotool where the GNOME back end draws it on Xwayland, or
# with its keys (Alt+I "Allow Remote Interaction", Alt+S "Share") pressed through the
# compositor's own remote-desktop service (zorv-desktop-keys) where it draws it on Wayland
# only.
#
#   plovek_wayland.sh <folder with Plovek and zorv900-emulator> <zorv-desktop-keys>
#
# Run as root (the CI) it goes on as the unprivileged user nobody, with a home and runtime
# folder of its own in the test's folder: the compositor and the portal refuse to serve
# root's session as a desktop would, and the machine's users are left as they are.
# Exits 77 (skipped) when a component is missing.
set -uo pipefail

user=nobody
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
log() { echo "[$(date +%T.%3N)] $*"; }

# Waits up to $1 seconds for the command after it (run anew each time) to succeed.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
}

outer() {
  local bindir="$1" keys="$2"
  for tool in mutter Xwayland foot xterm xdotool dbus-run-session dbus-update-activation-environment dbus-monitor \
    gdbus; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (see scripts/packages.txt)"
  done
  for tool in /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome; do
    [ -x "$tool" ] || skip "$tool is not installed (see scripts/packages.txt)"
  done
  [ -x "$bindir/Plovek" ] && [ -x "$bindir/zorv900-emulator" ] || fail "no Plovek or zorv900-emulator in $bindir"
  [ -x "$keys" ] || fail "no $keys"

  local work
  work="$(mktemp -d /tmp/zorv-wayland.XXXXXX)"
  mkdir -p "$work/bin"
  # The test's user need not reach the checkout (a clone in /root, say): it runs copies.
  cp "$bindir/Plovek" "$bindir/zorv900-emulator" "$keys" "$work/bin/"
  cp "$here" "$work/bin/plovek_wayland.sh"
  if [ "$(id -u)" -eq 0 ]; then
    id "$user" >/dev/null 2>&1 || skip "there is no user $user to run the desktop as"
    # Xwayland makes its socket there, as any user may.
    mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
    chown -R "$user:" "$work"
    as_user=(runuser -u "$user" --)
  else
    as_user=()
  fi
  # Everything it starts (the terminals' shells among them) starts in the folder it is
  # started in, which the test's user may not reach (a build in /root, say).
  cd "$work"
  # A session of its own: whatever the desktop starts is found by it afterwards.
  setsid bash -c 'echo $$ >"$1/sid"; shift; exec "$@"' - "$work" \
    "${as_user[@]}" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "$work/bin/plovek_wayland.sh" --desktop "$work"
  local rc=1
  [ -f "$work/rc" ] && rc=$(cat "$work/rc")
  cat "$work/test.log" 2>/dev/null
  if [ "$rc" -ne 0 ] && [ "$rc" -ne 77 ]; then
    for f in desktop plovek emulator foot; do
      echo "--- $f.log"; tail -30 "$work/$f.log" 2>/dev/null
    done
  fi
  # The bus's services end with the bus; what is still there after a while is ended
  # here.
  sid=$(cat "$work/sid")
  wait_for 10 no_process_in "$sid"
  local left
  left="$(processes_in "$sid" | tr '\n' ' ')"
  if [ -n "${left// /}" ]; then
    echo "ended after the test: $(ps -o pid=,comm= -p "$(echo $left | tr ' ' ,)" | tr -s '\n ' ' ')"
    kill $left 2>/dev/null
    # A portal the test stopped (a failure while it was held) takes the signal only once
    # it goes on.
    kill -CONT $left 2>/dev/null
  fi
  if [ "$rc" -eq 0 ] || [ "$rc" -eq 77 ]; then
    rm -rf "$work"
  else
    echo "kept for a look: $work"
  fi
  exit $rc
}

# A private runtime folder and session bus, and the compositor running the test.
desktop() {
  local work="$1"
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME/zorv900" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  exec dbus-run-session -- mutter --headless --wayland --virtual-monitor 1024x768 \
    --wayland-display "zorv-wayland-$$" -- "$here" --session "$work" >"$work/desktop.log" 2>&1
}

# The test itself, with DISPLAY and WAYLAND_DISPLAY of the compositor.
session() {
  local work="$1"
  exec 2>&1 >"$work/test.log"
  "$here" --run "$work"
  local rc=$?
  echo "$rc" >"$work/rc"
  exit $rc
}

pids=()
cleanup() {
  exec 3>&- 5>&- 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
}

# The process that owns a bus name.
owner_pid() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null | sed -n 's/.*uint32 \([0-9]*\).*/\1/p'
}

# The portal's consent dialog (drawn on Xwayland by GTK, its shadow included in the
# window), and where its controls are, in per mille of the window's width and height.
DIALOG_TITLE="Remote desktop"
DIALOG_SWITCH_X=788 DIALOG_SWITCH_Y=303 # "Allow remote interaction"
DIALOG_SHARE_X=828 DIALOG_SHARE_Y=182   # "Share"
DIALOG_CANCEL_X=174 DIALOG_CANCEL_Y=182 # "Cancel"
dialog_window() { xdotool search --onlyvisible --name "$DIALOG_TITLE" 2>/dev/null | head -1; }
# How the dialog is answered: "click" (xdotool, on Xwayland) or "keys".
answer_with=click
dialog_up() {
  if [ "$answer_with" = keys ]; then [ -n "$(open_starts)" ]; else [ -n "$(dialog_window)" ]; fi
}
dialog_gone() { ! dialog_up; }
# The keyboard is on a Wayland window: the compositor makes an X11 window of its own,
# without a name, the active one.
no_x11_focus() {
  local active
  active=$(xdotool getactivewindow 2>/dev/null)
  [ -z "$active" ] || [ "$active" = 0 ] || [ -z "$(xdotool getwindowname "$active" 2>/dev/null)" ]
}

# A Wayland dialog cannot be seen from here: it is taken to be up while the back end has a
# request to start a session that it has not answered (the bus's monitor logs the requests
# and the answers to them).
start_bus_monitor() {
  dbus-monitor --session "type='method_call',interface='org.freedesktop.impl.portal.RemoteDesktop',member='Start'" \
    "type='signal',interface='org.freedesktop.portal.Request',member='Response'" >"$work/bus.log" 2>&1 &
  pids+=("$!")
  wait_for 5 test -s "$work/bus.log" || fail "no bus monitor"
}
open_starts() {
  awk '/^method call .*member=Start$/ { want = 1; next }
       want && /object path/ { want = 0; p = $0; sub(/^[^"]*"/, "", p); sub(/".*/, "", p); open[p] = 1; next }
       /^signal .*member=Response$/ { p = $0; sub(/.* path=/, "", p); sub(/;.*/, "", p); delete open[p] }
       END { for (p in open) print p }' "$work/bus.log"
}

# Keys pressed on the desktop through the compositor's remote-desktop service, by a helper
# that keeps its session open for the whole test.
KEY_SHIFT=ffe1 KEY_ALT=ffe9 KEY_I=69 KEY_S=73 KEY_ESCAPE=ff1b
start_keys() {
  mkfifo "$work/keys.in" "$work/keys.out"
  "$work/bin/zorv-desktop-keys" <"$work/keys.in" >"$work/keys.out" 2>>"$work/keys.log" &
  pids+=("$!")
  exec 5>"$work/keys.in" 6<"$work/keys.out"
  local answer
  read -r -t 10 answer <&6
  [ "$answer" = ready ] || skip "the compositor lends no keyboard to a remote-desktop session: ${answer:-no answer}"
  # The compositor sets up the session's keyboard on its first key, which is lost: a Shift.
  press $KEY_SHIFT
  sleep 0.5
}
press() {
  local answer
  echo "$*" >&5
  read -r -t 5 answer <&6
  [ "$answer" = ok ] || fail "pressing $*: ${answer:-no answer}"
}
# More than $2 lines in file $1.
more_lines() { [ "$(wc -l <"$1")" -gt "$2" ]; }
processes_in() { ps -eo pid=,sid= | awk -v s="$1" '$2 == s { print $1 }'; }
no_process_in() { [ -z "$(processes_in "$1")" ]; }
station_window() { xdotool search --onlyvisible --name "^Zandorex RF Wedge\$" 2>/dev/null | head -1; }
station_shown() { [ -n "$(xdotool search --onlyvisible --name "^Zandorex RF Wedge\$" 2>/dev/null)" ]; }
station_hidden() { ! station_shown; }
# What is known of the station when it does not do what the test waits for.
station_diagnosis() {
  local w
  kill -0 "$plovek" 2>/dev/null && echo "Plovek runs ($(awk '{ print "state " $3 }' "/proc/$plovek/stat"), in $(cat "/proc/$plovek/wchan"))" ||
    echo "Plovek has ended"
  for w in $(xdotool search --name "^Zandorex RF Wedge\$" 2>/dev/null); do
    echo "; window $w: $(xwininfo -id "$w" 2>&1 | awk -F': *' '/Map State/ { print $2 }'), $(xprop -id "$w" WM_STATE _NET_WM_STATE 2>&1 | tr '\n' ' ')"
  done
  echo "; icon: '$(station_icon)'; active: '$(xdotool getactivewindow getwindowname 2>&1)'; frames' program: $(pgrep -c -x mutter-x11-fram)"
}
# The station's icon in the notification area: its small window inside the tray host's.
station_icon() {
  local w
  for w in $(xdotool search --onlyvisible --classname "^Plovek\$" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    ((WIDTH <= 48 && HEIGHT <= 48)) && { echo "$w"; return; }
  done
}
icon_shown() { [ -n "$(station_icon)" ]; }
# An xterm whose typed lines go to $work/$1.txt. A new window takes the focus (the
# compositor gives none to a window that an X client asks for).
start_xterm() {
  local name=$1 count
  count=$(xdotool search --onlyvisible --class xterm 2>/dev/null | wc -l)
  : >"$work/$name.txt"
  xterm -e sh -c "exec cat >'$work/$name.txt'" >>"$work/xterm.log" 2>&1 &
  pids+=("$!")
  wait_for 10 more_windows_of_class xterm "$count" || fail "no xterm"
  sleep 1
}
more_windows_of_class() { [ "$(xdotool search --onlyvisible --class "$1" 2>/dev/null | wc -l)" -gt "$2" ]; }

# Answers the consent dialog: "allow" turns on remote interaction and shares,
# "refuse" cancels.
answer_dialog() {
  local how=$1 win
  wait_for 60 dialog_up || fail "no consent dialog"
  if [ "$answer_with" = keys ]; then
    # Drawn and given the focus: no X11 window has the keyboard any more.
    local t0=$SECONDS
    wait_for 20 no_x11_focus || log "the consent dialog has not taken the focus from '$(xdotool getactivewindow getwindowname 2>&1)'"
    log "the consent dialog has the keyboard after $((SECONDS - t0)) s"
    sleep 1
    if [ "$how" = allow ]; then
      press $KEY_ALT $KEY_I
      sleep 0.3
      press $KEY_ALT $KEY_S
    else
      press $KEY_ESCAPE
    fi
    wait_for 10 dialog_gone || fail "the consent dialog stayed"
    return
  fi
  win="$(dialog_window)"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  sleep 0.5
  local x y w h
  eval "$(xdotool getwindowgeometry --shell "$win")"
  x=$X y=$Y w=$WIDTH h=$HEIGHT
  if [ "$how" = allow ]; then
    click_in "$win" "$DIALOG_SWITCH_X" "$DIALOG_SWITCH_Y" "$w" "$h"
    sleep 0.3
    click_in "$win" "$DIALOG_SHARE_X" "$DIALOG_SHARE_Y" "$w" "$h"
  else
    click_in "$win" "$DIALOG_CANCEL_X" "$DIALOG_CANCEL_Y" "$w" "$h"
  fi
  wait_for 10 dialog_gone || fail "the consent dialog stayed"
}

# Clicks at a point given in per mille of the window's size.
click_in() {
  local win=$1 px=$2 py=$3 w=$4 h=$5
  xdotool mousemove --window "$win" $((w * px / 1000)) $((h * py / 1000)) click 1
}

# Presents a code on the reader and waits until the line has arrived in `file`
# (count lines before). Prints the time from the CR to the line's end, in ms.
present() {
  local code=$1 file=$2 before=$3 t0
  echo "$code" >&3
  read -r -t 5 reply <&4 || fail "the reader emulator did not answer"
  t0=$(date +%s%3N)
  if wait_for 10 more_lines "$file" "$before"; then
    echo $(($(date +%s%3N) - t0))
  else
    echo -1
  fi
}

# Codes presented one after another into a terminal whose output goes to `file`.
type_codes() {
  local name=$1 file=$2 count=$3 i code ms got=0 worst=0 total=0
  for ((i = 1; i <= count; i++)); do
    code=$(printf '%s%08X' "${name:0:4}" $((RANDOM * 65536 + RANDOM + i)))
    ms=$(present "$code" "$file" "$(wc -l <"$file")")
    if [ "$ms" -ge 0 ] && [ "$(tail -1 "$file")" = "$(printf '\t')$code" ]; then
      got=$((got + 1))
      total=$((total + ms))
      ((ms > worst)) && worst=$ms
    else
      log "$name: code $code arrived as '$(tail -1 "$file" | od -c | head -2 | tr -s ' ')'"
      break
    fi
  done
  log "$name: sent $count codes, $got arrived exactly; CR to line end: mean $((total / (got ? got : 1))) ms, worst $worst ms"
  [ "$got" -eq "$count" ] || fail "$name: $got of $count codes arrived"
}

run() {
  local work="$1"
  trap cleanup EXIT
  export GDK_BACKEND=x11 XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
  dbus-update-activation-environment DISPLAY XAUTHORITY WAYLAND_DISPLAY GDK_BACKEND XDG_CURRENT_DESKTOP \
    XDG_RUNTIME_DIR XDG_SESSION_TYPE || fail "cannot set the bus's activation environment"
  log "DISPLAY=$DISPLAY WAYLAND_DISPLAY=$WAYLAND_DISPLAY"
  version=$(gdbus call --session -d org.freedesktop.portal.Desktop -o /org/freedesktop/portal/desktop \
    -m org.freedesktop.DBus.Properties.Get org.freedesktop.portal.RemoteDesktop version 2>&1)
  log "RemoteDesktop portal version: $version"
  case "$version" in *uint32*) ;; *) skip "the desktop portal offers no RemoteDesktop" ;; esac
  # Newer GNOME back ends (Debian 13's) draw their dialogs on Wayland only, where xdotool
  # cannot answer them; made to use X11 they offer no remote desktop at all. Those run on
  # Wayland, and their dialog gets its keys through the compositor.
  if ! gnome_back_end_types; then
    local name p
    for name in org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.gnome; do
      p=$(owner_pid "$name")
      [ -n "$p" ] && kill "$p"
      wait_for 10 name_gone "$name" || fail "$name did not end"
    done
    dbus-update-activation-environment GDK_BACKEND=wayland || fail "cannot set the bus's activation environment"
    wait_for 5 gnome_back_end_types || skip "this xdg-desktop-portal-gnome offers no remote desktop"
    # The portal started again.
    gdbus call --session -d org.freedesktop.portal.Desktop -o /org/freedesktop/portal/desktop \
      -m org.freedesktop.DBus.Properties.Get org.freedesktop.portal.RemoteDesktop version >/dev/null ||
      fail "the portal did not start again"
    answer_with=keys
    start_keys
  fi
  start_bus_monitor
  log "the consent dialog is answered with: $answer_with"
  local number=${version//[^0-9 ]/}
  number=${number##* }
  token="$XDG_CONFIG_HOME/zorv900/plovek-typing.token"

  # Beep off, COM1, no delay; prefix {TAB} once, terminator 1 {ENTER} once.
  printf '0\r\n1,0\r\n11,1\r\n5,1\r\n0,0\r\n' >"$XDG_CONFIG_HOME/zorv900/plovek.ini"
  mkdir -p "$work/station"
  coproc EMU { exec "$work/bin/zorv900-emulator" --com 1 2>"$work/emulator.log"; }
  pids+=("$EMU_PID")
  exec 3>&"${EMU[1]}" 4<&"${EMU[0]}"
  read -r -t 10 pty <&4 || fail "the reader emulator did not start"
  log "reader: $pty"

  # An X11 notification area on Xwayland, as the station finds on X11 desktops.
  trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
    >"$work/trayer.log" 2>&1 &
  pids+=("$!")
  sleep 1

  # A portal that does not answer (stopped, as a slow activation at login or a busy session
  # would be): the window comes up at once all the same, and once the portal answers the
  # consent is asked and keys go through it. (Let go past the 20 s the station waits for it,
  # it is asked again at 30 s, as the station minimises itself: the dialog and the minimise
  # then race for the focus.)
  local portal t0 shown
  # GNOME 48 draws the frames of X11 windows in a program of its own, started with the
  # first such window, that waits for the portal's settings: on a desktop it runs long
  # before the station starts.
  xterm -title warm-up -e sleep 60 >>"$work/xterm.log" 2>&1 &
  local warm=$!
  wait_for 20 warm_up_shown || fail "no X11 window after 20 s"
  # The frames' program asks the portal for its settings as it starts, and stopped at a
  # stopped portal it would hold every X11 window mapped meanwhile: it is given the time
  # to have its answer, and an X11 window is kept open so that it does not end meanwhile.
  sleep 3
  portal=$(owner_pid org.freedesktop.portal.Desktop)
  [ -n "$portal" ] || fail "no portal"
  kill -STOP "$portal"
  t0=$(date +%s%3N)
  start_plovek
  local started=$SECONDS
  wait_for 20 station_shown || fail "with the portal stopped, no window after 20 s"
  shown=$(($(date +%s%3N) - t0))
  log "portal stopped: window shown $shown ms after the start"
  ((shown < 3000)) || fail "with the portal stopped, the window took $shown ms"
  sleep $((PORTAL_LATE - (SECONDS - started)))
  dialog_gone || fail "a consent dialog with the portal stopped"
  kill -CONT "$portal"
  kill "$warm"
  log "portal let go on $((SECONDS - started)) s after the start"
  wait_for 20 dialog_up || fail "no consent dialog once the portal answered"
  log "consent asked $((SECONDS - started)) s after the start"
  answer_dialog allow
  log "consent given $((SECONDS - started)) s after the start"
  # 30 s after its start the station minimises itself into the notification area.
  wait_for 30 station_hidden || fail "the station did not minimise itself ($(station_diagnosis))"
  start_foot foot
  type_codes foot "$work/foot.txt" 20

  # A character the keyboard layout (US) has no key for arrives all the same: the
  # compositor lends it a key.
  local before euro
  before=$(wc -l <"$work/foot.txt")
  present 'EU\x80RO001' "$work/foot.txt" "$before" >/dev/null
  euro=$(tail -1 "$work/foot.txt")
  [ "$euro" = "$(printf '\t')EU€RO001" ] || fail "a line with a character the layout lacks arrived as '$euro'"
  log "a character the layout lacks (€): typed"

  start_xterm xterm
  type_codes xterm "$work/xterm.txt" 20

  # In the notification area since its self-minimise; a click on the icon brings the
  # window back, and a line read while it is on screen is not typed; minimised again,
  # it hides there again and types.
  station_hidden || fail "the station is not hidden in the notification area"
  wait_for 5 icon_shown || fail "no icon in the notification area"
  xdotool mousemove --window "$(station_icon)" 8 8 click 1
  wait_for 10 station_shown || fail "a click on the icon did not bring the window back"
  start_xterm shown
  echo "SHOWN0000001" >&3
  read -r -t 5 reply <&4
  sleep 1.5
  [ "$(wc -l <"$work/shown.txt")" -eq 0 ] || fail "a line was typed while the station was on screen"
  xdotool windowminimize "$(station_window)"
  wait_for 10 station_hidden || fail "minimised, the station did not hide"
  wait_for 5 icon_shown || fail "minimised, the station has no icon"
  start_xterm again
  type_codes xterm "$work/again.txt" 2
  log "restored from the icon: not typed; minimised again: typed"

  session_cut

  # The portal goes away mid-session: the next line opens a new session (the bus starts
  # the portal again) and is typed. A portal that keeps the consent (version 2) does so
  # without asking; an older one asks, and refused, that line is not typed, and the one
  # after it asks again and is typed.
  for name in org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.gnome; do
    p=$(owner_pid "$name")
    [ -n "$p" ] && kill "$p"
  done
  sleep 1
  start_xterm gone
  if ((number >= 2)); then
    type_codes gone "$work/gone.txt" 2
    dialog_gone || fail "the portal came back and asked again"
    log "after the portal went away: typed again without asking"
  else
    refuse_then_allow "$work/gone.txt"
    log "after the portal went away and a refusal: typed again"
  fi
  kill -0 "$plovek" || fail "Plovek has ended"

  if ((number >= 2)); then
    # The consent is kept: the station started again types without a dialog, and the
    # token it was given is stored again.
    local first starts
    [ -s "$token" ] || fail "no restore token stored"
    first=$(cat "$token")
    starts=$(start_calls)
    restart_plovek
    wait_for 20 more_start_calls "$starts" || fail "started again, the station asked for no session"
    # GNOME 48's portal hands back the token it was given, GNOME 43's a new one: either
    # is stored again.
    wait_for 20 token_rewritten "$token" || {
      dialog_up && fail "started again, the station was asked again"
      fail "started again, the station stored no token"
    }
    dialog_gone || fail "started again, the station was asked again"
    [ -s "$token" ] || fail "started again, the token was lost"
    self_minimised
    start_xterm restored
    type_codes restored "$work/restored.txt" 3
    log "started again: no dialog, typed; the token was stored again"

    # A damaged token (cut short) is dropped, and the station asks again at its start.
    first=$(cat "$token")
    restart_plovek "${first:0:20}"
    answer_dialog allow
    wait_for 10 token_changed "$token" "${first:0:20}" || fail "no new token after a damaged one"
    [ "$(wc -c <"$token")" -gt 20 ] || fail "the damaged token was kept"
    self_minimised
    start_xterm damaged
    type_codes damaged "$work/damaged.txt" 3
    log "a damaged token: dropped, asked again at the start, typed"
    rm -f "$token"
  else
    log "portal version $number: the consent is asked at every start (no restore token)"
  fi

  flood
  log "done"
}

warm_up_shown() { [ -n "$(xdotool search --onlyvisible --name "^warm-up\$" 2>/dev/null)" ]; }
start_plovek() {
  touch "$work/station.started"
  (cd "$work/station" && exec "$work/bin/Plovek" >>"$work/plovek.log" 2>&1) &
  plovek=$!
  pids+=("$plovek")
}

# Ends Plovek and starts it again, with the token file holding $1 if given.
restart_plovek() {
  touch "$work/station.started"
  kill "$plovek"
  wait "$plovek" 2>/dev/null
  # A new X client gets the slot, and so the window ids, of the last one that ended, and
  # GNOME 48 at times withdraws a window that comes up with the ids of one it is still
  # putting away (the station then sits in the notification area from its start): a client
  # of the test's own holds the ended station's slot while the station starts again.
  : >"$work/slot.txt"
  xprop -spy -root _NET_SUPPORTING_WM_CHECK >"$work/slot.txt" 2>&1 &
  local slot=$!
  pids+=("$slot")
  wait_for 5 test -s "$work/slot.txt" || fail "no X11 client to hold the ended station's slot"
  [ $# -gt 0 ] && printf '%s' "$1" >"$token"
  local t0=$SECONDS
  start_plovek
  wait_for 30 station_shown || fail "started again, no window after 30 s ($(station_diagnosis))"
  log "started again: window shown after $((SECONDS - t0)) s"
  kill "$slot"
}

# The station reads the reader from its self-minimise on, 30 s after its start.
self_minimised() {
  wait_for 40 station_hidden || fail "started again, the station did not minimise itself ($(station_diagnosis))"
}


# A foot whose output goes to $work/$1.txt; with "raw", each character reaches the file as
# it is typed, not only at the line's end.
start_foot() {
  local name=$1 mode=${2:-}
  : >"$work/$name.txt"
  if [ "$mode" = raw ]; then
    foot -e sh -c "stty -icanon -echo; exec cat >'$work/$name.txt'" >>"$work/foot.log" 2>&1 &
  else
    foot -e sh -c "exec cat >'$work/$name.txt'" >>"$work/foot.log" 2>&1 &
  fi
  pids+=("$!")
  sleep 2
}

# The next line asks again: refused, it is not typed; the line after it asks again and,
# allowed, is typed into the terminal writing `file`.
refuse_then_allow() {
  local file=$1 before
  before=$(wc -l <"$file")
  echo "GONE00000001" >&3
  read -r -t 5 reply <&4
  answer_dialog refuse
  sleep 1
  [ "$(wc -l <"$file")" -eq "$before" ] || fail "a refused line was typed"
  log "refused line: not typed"
  echo "BACK00000001" >&3
  read -r -t 5 reply <&4
  answer_dialog allow
  wait_for 10 more_lines "$file" "$before" || fail "the line after the refusal was not typed"
  [ "$(tail -1 "$file")" = "$(printf '\t')BACK00000001" ] || fail "after the refusal: '$(tail -1 "$file")'"
}
# A session that ends in the middle of a line (the portal restarts): the station opens a
# new one (asking again where the portal keeps no consent), and what arrives is every line
# whole, each once: no wrong code.
session_cut() {
  local i line sent=() starts size
  start_foot cut raw
  for ((i = 1; i <= 8; i++)); do
    # 200 characters, each line its own filler: a line glued to another shows.
    line=$(printf "CUT%02d" "$i")$(printf "%195s" "" | tr ' ' "$(echo ABCDEFGH | cut -c"$i")")
    sent+=("$line")
  done
  starts=$(start_calls)
  for line in "${sent[@]}"; do
    echo "$line" >&3
    read -r -t 5 reply <&4 || fail "the reader emulator did not answer"
  done
  # Halfway through the second line.
  wait_for 10 bytes_over "$work/cut.txt" 300 || fail "the long lines were not typed"
  size=$(wc -c <"$work/cut.txt")
  end_session
  log "cut: the portal ended at byte $size of the lines typed (line $(($(wc -l <"$work/cut.txt") + 1)))"
  wait_for 10 more_start_calls "$starts" || fail "no new session was asked for after the cut"
  sleep 1
  dialog_up && answer_dialog allow
  wait_for 20 more_lines "$work/cut.txt" $((${#sent[@]} - 1)) || true
  line="NEXT$(printf %08X $RANDOM)"
  sent+=("$line")
  present "$line" "$work/cut.txt" "$(wc -l <"$work/cut.txt")" >/dev/null
  local got=0 wrong=0 arrived
  while IFS= read -r arrived || [ -n "$arrived" ]; do
    if printf '\t%s\n' "${sent[@]}" | grep -qxF -- "$arrived"; then
      got=$((got + 1))
    else
      wrong=$((wrong + 1))
      log "cut: a wrong line arrived: '${arrived:0:40}...' (${#arrived} characters)"
    fi
  done <"$work/cut.txt"
  log "cut: sent ${#sent[@]} lines, $got arrived exactly, $wrong wrong; the duplicates: $(($(sort "$work/cut.txt" | uniq -d | wc -l)))"
  ((wrong == 0)) || fail "a session cut mid-line typed a wrong line"
  [ "$(sort "$work/cut.txt" | uniq -d | wc -l)" -eq 0 ] || fail "a session cut mid-line typed a line twice"
  [ "$got" -eq "${#sent[@]}" ] || fail "a session cut mid-line: $got of ${#sent[@]} lines arrived"
}
bytes_over() { [ "$(wc -c <"$1")" -gt "$2" ]; }
# Requests to start a session that the back end has had.
start_calls() { grep -c '^method call .*member=Start$' "$work/bus.log"; }
more_start_calls() { [ "$(start_calls)" -gt "$1" ]; }
# Ends the typing session from outside: the portal restarts (its front and back end end;
# the bus starts them again when asked). Neither the compositor nor the portal lets another
# program close a session it did not open, and closing the back end's own session makes
# GNOME 43's back end end without telling the portal.
end_session() {
  local name p
  for name in org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.gnome; do
    p=$(owner_pid "$name")
    [ -n "$p" ] && kill "$p"
  done
}

# Lines that flood in while the question is open wait in a bounded queue: the station's
# memory stays bounded; refused, none of them is typed, and the next line asks again and,
# allowed, is typed.
FLOOD_LINES=20000
PORTAL_LATE=10
flood() {
  local rss0 rss1 hwm line
  start_foot flood
  restart_plovek
  wait_for 20 dialog_up || fail "no question at the start"
  # The station reads the reader from its self-minimise on, 30 s after its start: the
  # question asked at the start is still open then.
  wait_for 40 station_hidden || fail "with the question open, the station did not minimise itself ($(station_diagnosis))"
  dialog_up || fail "the question went away as the station minimised itself"
  rss0=$(memory_kb VmRSS)
  awk -v n=$FLOOD_LINES 'BEGIN { f = sprintf("%190s", ""); gsub(/ /, "F", f); for (i = 1; i <= n; i++) printf "FLOOD%06d%s\n", i, f }' >&3 &
  pids+=("$!")
  timeout 120 head -n $FLOOD_LINES <&4 >/dev/null || fail "the reader emulator did not take $FLOOD_LINES lines"
  # What the reader sent has been read once the station's memory stops moving.
  sleep 2
  rss1=$(memory_kb VmRSS)
  hwm=$(memory_kb VmHWM)
  log "flood: $FLOOD_LINES lines of 201 bytes while the question was open: VmRSS $((rss0 / 1024)) MiB before, $((rss1 / 1024)) MiB after (+$(((rss1 - rss0) / 1024)) MiB), peak $((hwm / 1024)) MiB"
  (((rss1 - rss0) < 8192)) || fail "the station's memory grew by $(((rss1 - rss0) / 1024)) MiB with lines waiting"
  # The reader emulator loses what the terminal has no room for, as a line nobody reads
  # would, and may leave a line begun: it is ended here, and goes with the flood.
  echo "FLOODEND" >&3
  read -r -t 5 reply <&4
  sleep 1
  dialog_up || fail "the question went away during the flood"
  answer_dialog refuse
  sleep 2
  [ ! -s "$work/flood.txt" ] || fail "refused, $(wc -l <"$work/flood.txt") flooded lines were typed"
  line="LAST$(printf %08X $RANDOM)"
  echo "$line" >&3
  read -r -t 5 reply <&4
  answer_dialog allow
  wait_for 20 grep -q "$line" "$work/flood.txt" || fail "after the flood, the next line was not typed"
  local typed
  typed=$(grep -c FLOOD "$work/flood.txt")
  ((typed == 0)) || fail "after the flood: $typed of the lines refused were typed once the next line was allowed"
  [ "$(cat "$work/flood.txt")" = "$(printf '\t')$line" ] || fail "after the flood: '$(head -c 80 "$work/flood.txt")'"
  log "flood: refused, none typed; the next line asked again and was typed"
}
memory_kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$plovek/status"; }
gnome_back_end_types() {
  gdbus introspect --session -d org.freedesktop.impl.portal.desktop.gnome -o /org/freedesktop/portal/desktop 2>/dev/null |
    grep -q "interface org.freedesktop.impl.portal.RemoteDesktop"
}
name_gone() { [ -z "$(owner_pid "$1")" ]; }
token_changed() { [ -s "$1" ] && [ "$(cat "$1")" != "$2" ]; }
# Written since the station was started again (the file is replaced as a whole).
token_rewritten() { [ -s "$1" ] && [ "$1" -nt "$work/station.started" ]; }

case "${1:-}" in
  --desktop) desktop "$2" ;;
  --session) session "$2" ;;
  --run) run "$2" ;;
  *) outer "${1:?folder with Plovek and zorv900-emulator}" "${2:?zorv-desktop-keys}" ;;
esac
