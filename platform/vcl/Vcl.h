// The GUI layer's class registration: every control class the form reader may create
// by name.
#pragma once

// Registers the layer's classes with the class registry; repeated calls do nothing.
void RegisterVclClasses();
