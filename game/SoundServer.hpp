// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The sound server that the audio back end is about to connect to.

// When the PulseAudio server that the first sound would connect to accepts
// a connection and then stays silent, points the process at no server, so
// the back end gives up on it at once (and falls back to another output or
// to none) instead of waiting out libpulse's 30-second request timeout. Any server
// that answers, refuses or cannot be reached is left alone. Call it before
// the first sf::Sound is made.
void avoidSilentSoundServer();
