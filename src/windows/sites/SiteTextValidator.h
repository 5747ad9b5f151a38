#pragma once
// Refuses text that the stored site list cannot carry: a "|" or a "*^*"
// anywhere in a typed name or address (typed or pasted; the field keeps its
// previous text).

#include <QValidator>

class SiteTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
