#!/usr/bin/env bash
# `make test` has just run the install script, so every package is present:
# a second run must install nothing, print nothing and succeed.
set -u
output=$("$1" 2>&1)
status=$?
if [ $status -ne 0 ] || [ -n "$output" ]; then
  echo "install-deps.sh exited with $status and printed:"
  echo "$output"
  exit 1
fi
