#!/bin/sh
# Writes docs/images/grep-lines.png: real qel output with its colours, drawn by
# terminal_png. Run from the repository root (the paths in the picture are relative):
#   docs/images/grep-lines.sh QEL TERMINAL_PNG OUT.png
set -e
qel=$1 render=$2 out=$3
prompt() { printf '\033[1;32m$\033[0m %s\n' "$1"; }
{
  prompt "qel grep -n -C1 --color=always --whole-words --sort path '(fox NEAR hound*) OR rain' samples/stories"
  "$qel" grep -n -C1 --color=always --whole-words --sort path '(fox NEAR hound*) OR rain' samples/stories
  prompt "qel grep '(fox OR hound' samples"
  "$qel" grep '(fox OR hound' samples 2>&1 || true
} | "$render" "$out"
