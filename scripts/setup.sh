#!/usr/bin/env bash
# Installs, only when missing, every Debian package the project builds, runs and tests with.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtqml qml6-module-qtcore qml6-module-qtqml-workerscript qml6-module-qtqml-models
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-templates
  qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes qml6-module-qt-labs-platform qml6-module-qttest
  qt6-5compat-dev qml6-module-qt5compat-graphicaleffects
  qt6-webengine-dev qml6-module-qtwebengine qt6-webchannel-dev qml6-module-qtwebchannel
  qt6-svg-dev qt6-httpserver-dev qt6-shadertools-dev qt6-shader-baker
  qcoro-qt6-dev nlohmann-json3-dev libyaml-cpp-dev libssl-dev libsqlite3-dev
  libsecret-1-dev gnome-keyring
  libcmark-gfm-dev libcmark-gfm-extensions-dev libqrencode-dev libzbar-dev libicu-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libgl-dev libxkbcommon-dev libfontconfig-dev
  xvfb xauth x11-utils openssl
  dbus dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  dconf-gsettings-backend dconf-service gsettings-desktop-schemas libglib2.0-bin
  clang libclang-rt-14-dev clang-format-14
  microsocks tinyproxy
  curl
  fonts-material-design-icons-iconfont fonts-jetbrains-mono fonts-noto-color-emoji fonts-noto-cjk
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
