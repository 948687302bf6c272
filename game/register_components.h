#pragma once

// Registers the game's component types with the component registry (templates and scenes name
// them by type). Called once at start, after the platform's and the framework's.
void RegisterGameComponents();
