#include "app/menu/Dialog.h"

std::string Dialog::s_content;
bool Dialog::s_shown = false;

void Dialog::show(std::string const& content)
{
    s_content = content;
    s_shown = true;
}

void Dialog::close() { s_shown = false; }

bool Dialog::is_shown() { return s_shown; }

std::string const& Dialog::content() { return s_content; }

void Dialog::reset()
{
    s_content.clear();
    s_shown = false;
}
