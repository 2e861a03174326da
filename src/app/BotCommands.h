#pragma once
// Script commands that play a level as a player would, for the level bots:
//   walk NAME [SECONDS]  turns the player toward NAME (with the look input)
//                        and walks there with the move joystick (the
//                        controller's code input without one), until the
//                        feet are within ARRIVED metres of it on the ground
//                        plane. It ends early, without failing, when the
//                        player's controls are switched off on the way (a
//                        puzzle or a look took the view). It fails with one
//                        line when the controls are off at the start, when
//                        the player gets no nearer for BLOCKED_AFTER seconds
//                        (blocked), or after SECONDS of game time (default
//                        DEFAULT_SECONDS).
//   face NAME            turns the player toward NAME with the look input
//                        (done in the next frame); fails with one line
//                        when the controls are off
//   enter NAME           taps the centre of the display collider of the
//                        puzzle on NAME as seen by Camera::main (pressed in
//                        one frame, released in the next); fails with one
//                        line, tapping nothing, when there is no such
//                        puzzle, display or main camera, or when the
//                        display is off screen or another collider is hit
//                        first.
//   audio mark           (headless runs: the null audio device's record)
//   audio count CLIP|* OP N  the sounds started (plays and one-shots) of
//                        CLIP, or of any clip, since the last mark (or the
//                        start) compare with N by OP (== != < <= > >=)
// Main thread, like every script step.
namespace tv {

class ScriptDriver;

struct BotWalk {
  static constexpr float ARRIVED = 0.3f;          // metres
  static constexpr float DEFAULT_SECONDS = 10.0f;
  static constexpr float BLOCKED_AFTER = 1.0f;    // seconds without getting nearer
  static constexpr float PROGRESS = 0.05f;        // metres that count as nearer
};

void RegisterBotCommands(ScriptDriver& driver);

}  // namespace tv
