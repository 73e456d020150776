#!/usr/bin/env bash
# The game itself in a terminal: started one row short it shows the size it
# needs and goes on once the window fits; its first screen is the first
# information message; an unusable key in the game sounds the siren, which
# without a sound device rings the terminal's bell instead (and nothing of
# ALSA's reaches the screen), and with a device (ALSA's file plugin here)
# is played and no bell rings.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib/tmux.sh"

nonzero_samples() { od -An -v -t d2 -j 44 "$1" | tr -s ' ' '\n' | grep -c -v -e '^0*$' -e '^$' || true; }

for device in missing file; do
  tmux_new_dir
  if [[ $device == missing ]]; then
    echo 'pcm.!default { type hw; card 63 }' >"$E2E_DIR/asound.conf"
  else
    printf 'pcm.null { type null }\npcm.!default { type file; slave.pcm "null"; file "%s"; format "wav" }\n' \
      "$E2E_DIR/played.wav" >"$E2E_DIR/asound.conf"
  fi
  E2E_ROWS=24
  tmux_start_in_shell env ALSA_CONFIG_PATH="$E2E_DIR/asound.conf" "$keppu"
  tmux_wait_for_raw "80 x 25"
  grep -qF "(80 x 24)" <<<"$(tmux_screen)" || e2e_fail "the note does not give the size now"
  tmux_resize 80 25
  tmux_wait_for " Keppu - The Game "
  for text in "Versio 1.0" "Tehty pitkinä talvi-iltoina" "Onnea valloitusretkille!"; do
    tmux_keys Space
    tmux_wait_for " $text "
  done
  tmux_keys Space
  tmux_wait_for "Toiminta       Asetukset       Apua"
  # Peli, the first item of the first pull-down, once the bar takes keys:
  # then its current title is highlighted.
  tmux_wait_menu_bar
  tmux_keys Enter
  tmux_wait_for "║ Peli"
  tmux_keys Enter
  tmux_wait_for "Hyökkäys     Sissi     Puolustus"
  sleep 0.3
  [[ $(tmux_format '#{window_bell_flag}') == 0 ]] || e2e_fail "$device: a bell before any warning"
  tmux_type "z"
  if [[ $device == missing ]]; then
    # Without a device the bell rings as the siren begins.
    for ((tries = 0; tries < 100; tries++)); do
      [[ $(tmux_format '#{window_bell_flag}') == 1 ]] && break
      sleep 0.05
    done
  fi
  # The game goes on: F10 back to the menu. Keys typed while the siren
  # sounds are dropped, so F10 is pressed until the menu bar has them.
  tmux_press_until_menu_bar F10
  # The siren is over: the bell has rung or it never will.
  bell=$(tmux_format '#{window_bell_flag}')
  grep -qi "alsa" <<<"$(tmux_screen)" && e2e_fail "$device: ALSA's words on the screen"
  # Esc and q to quit.
  tmux_keys Escape
  tmux_wait_for "Paina Q lopettaaksesi peli"
  tmux_type "q"
  tmux_wait_shell_done 0 "$device"
  if [[ $device == missing ]]; then
    [[ $bell == 1 ]] || e2e_fail "no sound device, and the siren rang no bell"
  else
    [[ $bell == 0 ]] || e2e_fail "the siren rang the bell although it was played"
    [[ -f $E2E_DIR/played.wav ]] || e2e_fail "nothing was played"
    # The siren is about half a second: some 20,000 samples of 48,000 a second.
    n=$(nonzero_samples "$E2E_DIR/played.wav")
    ((n > 20000 && n < 30000)) || e2e_fail "the siren played $n sounding samples"
  fi
  tmux_stop
done
echo "ok: the game in a terminal, without and with a sound device"
