#!/usr/bin/env bash
# Runs the window tests that take screenshots and copies the pictures to docs/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build -R 'app_screens|app_catalogue|admin_|dbutil_window|directories_screenshots|shell_mainform|stock_receiptwindow|sales_headerwindow' --output-on-failure
cp build/screenshots/*.png docs/screenshots/
