// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The sound server that the audio back end is about to connect to.

// Tries the PulseAudio server that the first sound would connect to, through
// libpulse as the back end does. When it does not answer the back end's
// first requests within a few seconds, says on standard error that the sound
// is off and why, and points the process at no server, so the back end gives
// up on it at once (and falls back to another output or to none) instead of
// waiting out libpulse's 30 seconds a request. Any server that answers,
// refuses or cannot be reached is left alone. Call it before the first
// sf::Sound is made.
void avoidSilentSoundServer();
