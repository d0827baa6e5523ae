// The rules side by side under the results, the loop step by step for a
// short run, and the picture of the rule chosen beside the fields: all from
// the page's answer (the module's, so the command line's own numbers), put
// on the page as text, never as markup.  strona.js calls show() with each
// answer it shows, and a function that draws an SVG in the rule's place.
'use strict';

var pageRules = (function () {
  const byId = (id) => document.getElementById(id);
  const choice = byId('regula');
  const ruleRows = byId('reguly-wiersze');
  const steps = byId('kroki');
  const noSteps = byId('kroki-brak');
  const stepRows = byId('kroki-wiersze');
  const formulas = byId('kroki-wzory');
  const chosenName = byId('regula-nazwa');
  const ruleImage = byId('obraz-reguly');
  const ruleTable = byId('reguly-tabela');
  const ruleNotes = byId('reguly-opis');
  const noRules = byId('reguly-brak');
  const ruleFigure = byId('rysunek-reguly');
  const stepParts = ['k', 'x', 'f', 'term', 'sum'];
  const ruleParts = ['value', 'error', 'error_bound'];

  let last = null;  // { answer, draw } of the results shown

  // A cell with its text, and the number's shortest text behind it.
  function cell(tag, shown) {
    const made = document.createElement(tag);
    if (typeof shown === 'string') {
      made.textContent = shown;
    } else {
      made.textContent = shown.text;
      made.dataset.value = shown.value;
    }
    return made;
  }

  // The rules in the order of the choice's options, which name them; none
  // where the module left them out, as too long to work out.
  function showRules(rules) {
    for (const part of [ruleTable, ruleNotes, ruleFigure]) {
      part.hidden = !rules;
    }
    noRules.hidden = Boolean(rules);
    if (!rules) {
      ruleRows.replaceChildren();
      return;
    }
    ruleRows.replaceChildren(...Array.from(choice.options).map(function (option) {
      const rule = rules[option.value];
      const row = document.createElement('tr');
      row.dataset.rule = option.value;
      const name = cell('th', option.textContent);
      name.scope = 'row';
      row.append(name);
      if (rule.reason) {
        const reason = cell('td', 'brak wartości: ' + rule.reason);
        reason.colSpan = ruleParts.length;
        reason.className = 'powod';
        row.append(reason);
      } else {
        for (const part of ruleParts) {
          row.append(cell('td', rule[part]));
        }
      }
      return row;
    }));
  }

  function showSteps(walked) {
    steps.hidden = !walked;
    noSteps.hidden = Boolean(walked);
    if (!walked) {
      stepRows.replaceChildren();
      formulas.textContent = '';
      return;
    }
    formulas.textContent = 'h = (b − a) / n = ' + walked.step + ',  x₀ = a + h / 2 = '
      + walked.first_point;
    stepRows.replaceChildren(...walked.rows.map(function (step) {
      const row = document.createElement('tr');
      for (const part of stepParts) {
        row.append(cell('td', { text: step[part], value: step[part] }));
      }
      return row;
    }));
  }

  function showChosen() {
    if (!last || !last.answer.rule_pictures) {
      return;
    }
    const name = choice.options[choice.selectedIndex].textContent;
    chosenName.textContent = name;
    ruleImage.alt = 'Kształty reguły (' + name + ') pod wykresem y = |sin x| dla podanego '
      + 'przedziału i liczby przedziałów';
    for (const row of ruleRows.children) {
      row.classList.toggle('wybrana', row.dataset.rule === choice.value);
    }
    last.draw(last.answer.rule_pictures[choice.value]);
  }

  choice.addEventListener('change', showChosen);

  return {
    show: function (answer, draw) {
      last = { answer: answer, draw: draw };
      showRules(answer.rules);
      showSteps(answer.steps);
      showChosen();
    },
  };
}());
