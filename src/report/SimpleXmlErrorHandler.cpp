/*
 * Prints parser warnings with their message converted to UTF-8 and lets the parse continue, while
 * errors and fatal errors leave the parser as thrown copies for the caller to catch.
 */
#include "SimpleXmlErrorHandler.h"

#include <iostream>

#include <xercesc/sax/SAXParseException.hpp>

#include "ValidationUtil.h"

void SimpleXmlErrorHandler::warning(const xercesc::SAXParseException& exception) {
    std::cout << "Warning: " << ValidationUtil::toUtf8(exception.getMessage()) << std::endl;
}

void SimpleXmlErrorHandler::error(const xercesc::SAXParseException& exception) {
    throw exception;
}

void SimpleXmlErrorHandler::fatalError(const xercesc::SAXParseException& exception) {
    throw exception;
}
