#pragma once
// Installs the satellite dialogs where the planning window and the main
// window reach them: the SAT input dialogs behind "&Eingänge belegen" and the
// SAT-IF fields behind "SAT-&ZF-Vorverteilung", the satellite program editors
// and the database download of the main menu. Called once at start (and by
// the test fixtures that need the dialogs).
void RegisterSatelliteDialogs();
