// The rules that every qel command's options follow, and the messages for a refused
// command line: shared by qel and qel-gui, so that builder's options behave as
// the search commands' do.
#pragma once
#include <string>
#include <vector>
#include <CLI/CLI.hpp>

// CLI11's messages on one line, as every other error of the tool.
std::string OneLine(std::string Text);
// "qel: MESSAGE" on standard error; returns the exit code for bad input.
int Fail(const std::string& Message);
// A repeatable option takes exactly one value per occurrence, a single-valued option
// given twice keeps the last value, and no value is empty unless empty means something.
void ApplyOptionRules(CLI::App& App);
// The arguments as CLI11 takes them, with "--name=" turned into an explicit empty value.
std::vector<std::string> Arguments(int argc, char** argv);
CLI::App* FindCommand(const std::vector<CLI::App*>& Commands, const std::string& Name);
// The message for Name, which is none of the commands of Command (qel index): it
// lists them ("build, update or status").
std::string UnknownCommandOf(CLI::App& Command, const std::string& Name);
// The message for a refused command line, naming what was not understood as it was
// written in Args (the arguments given; "-name" rather than the "-ame" CLI11 leaves
// over once it has read the flag -n).
std::string ParseErrorMessage(CLI::App& App, const std::vector<CLI::App*>& Commands,
                              const CLI::ParseError& Error, const std::vector<std::string>& Args = {});
extern const char* const kSeeCommands;
