/*
 * Defines construction and destruction out of line; the parent goes to QObject.
 */
#include "HVCore/Application/UIResponseProcessor.h"

UIResponseProcessor::UIResponseProcessor(QObject* parent) : QObject(parent) {}

UIResponseProcessor::~UIResponseProcessor() = default;
