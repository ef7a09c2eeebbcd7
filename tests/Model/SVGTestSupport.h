#pragma once

// Checks that SVG elements made by the drawing code form a well-formed document once wrapped in
// an svg element, as the picture export wraps them.

#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <string>

inline ::testing::AssertionResult IsWellFormedSVG(const std::string& AElements)
{
    const std::string document = "<?xml version=\"1.0\" standalone=\"no\"?>\r\n"
                                 "<svg width=\"400px\" height=\"400px\" xmlns=\"http://www.w3.org/2000/svg\" "
                                 "version=\"1.1\">\r\n" +
                                 AElements + "\r\n</svg>";
    QXmlStreamReader reader(QByteArray::fromStdString(document));
    int elements = 0;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            ++elements;
    if (reader.hasError())
        return ::testing::AssertionFailure() << reader.errorString().toStdString() << " at line " << reader.lineNumber()
                                             << ", column " << reader.columnNumber();
    return ::testing::AssertionSuccess() << elements << " elements";
}

// The number of occurrences of a text.
inline int CountOf(const std::string& AText, const std::string& APart)
{
    int count = 0;
    for (std::size_t at = AText.find(APart); at != std::string::npos; at = AText.find(APart, at + APart.size()))
        ++count;
    return count;
}
