#pragma once

// Base of every class whose name goes into a data file or a message. The class name stands in
// for a class reference: writers, readers, pretty names and factories are keyed on it, so it must
// be the exact (most derived) class's own name, never a typeid name.
class TObject
{
public:
    virtual ~TObject() = default;

    virtual const char* ClassName() const = 0;
};
