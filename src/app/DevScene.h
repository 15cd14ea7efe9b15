// A small scene that shows every kind of thing the desktop renderer draws (pitch, goals with a bulging net,
// posed figures, a spinning ball, HUD texts, a flag image, a button, the joystick): "Desktop_Showcase".
#pragma once

/// Registers the "Desktop_Showcase" scene.
void RegisterShowcaseScene();
