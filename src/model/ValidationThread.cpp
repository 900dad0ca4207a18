/*
 * Runs one validation and reports its end. run() gives the tree a ValidationStatus built on its
 * own stack, prints the elapsed time and calls the completion slot; start() does the same on the
 * worker thread. The fields set by init() are read there without a lock, so init() has to come
 * before start().
 */
#include "ValidationThread.h"

#include <chrono>
#include <exception>
#include <iostream>

#include "ValidationStatus.h"
#include "Validator.h"

ValidationThread::ValidationThread() : validator(nullptr), target(nullptr) {}

ValidationThread::~ValidationThread() {
    join();
}

void ValidationThread::init(const CompletionSlot& newCompletion, Validator* newValidator,
                            ValidationProgressTarget* newTarget) {
    completion = newCompletion;
    validator = newValidator;
    target = newTarget;
}

void ValidationThread::run() {
    ValidationStatus status(target);
    auto started = std::chrono::steady_clock::now();
    // The application waits for the slot to show the results: nothing may
    // keep it from being called.
    try {
        if (validator != nullptr)
            validator->validate(&status);
    } catch (const std::exception& failure) {
        std::cout << "Error en la validacion: " << failure.what() << std::endl;
    } catch (...) {
        std::cout << "Error en la validacion" << std::endl;
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    std::cout << "Tiempo validacion=" << elapsed.count() << "segs" << std::endl;

    // Calling an empty std::function would throw std::bad_function_call.
    if (!completion)
        return;
    try {
        completion();
    } catch (const std::exception& failure) {
        std::cout << "Error al terminar la validacion: " << failure.what() << std::endl;
    } catch (...) {
        // Nothing may leave the worker's thread: it would end the program.
        std::cout << "Error al terminar la validacion" << std::endl;
    }
}

void ValidationThread::start() {
    // Assigning to a std::thread that is still joinable ends the program, so the earlier run is
    // joined first.
    join();
    worker = std::thread(&ValidationThread::run, this);
}

void ValidationThread::join() {
    // std::thread::join throws on a thread that is not joinable; the test makes repeated calls
    // harmless.
    if (worker.joinable())
        worker.join();
}
